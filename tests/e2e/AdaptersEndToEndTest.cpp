// OrvalisConfig on a PC with two adapters (scripts/adapter-topology
// two-links): lan-a 192.168.10.1/24 with the default route, lan-b
// 172.20.0.1/16 without; a board on each segment, a board at 10.0.0.50/24 on
// segment B (foreign to both adapters, answering by broadcast) and a board on
// both segments.

#include <QLabel>
#include <QToolTip>

#include "text/Ipv4Text.h"
#include "discovery/DeviceListActions.h"
#include "settings/MaskedEdit.h"
#include "Topology.h"

namespace orvalis::config {
namespace {

using orvalis::testsupport::BoardPeer;
using namespace testsupport;

constexpr const char* kA = "02:0A:00:00:00:01";
constexpr const char* kB = "02:0B:00:00:00:01";
constexpr const char* kForeign = "02:0F:00:00:00:01";
constexpr const char* kDual = "02:0D:00:00:00:01";
const QString kForeignHex = "020f00000001";
const QString kBHex = "020b00000001";

class TwoAdapters : public TopologyTest {
protected:
    std::unique_ptr<BoardPeer> a, b, foreign, dual;

    void StartBoards() {
        a = std::make_unique<BoardPeer>(R"([{"mac": "02:0A:00:00:00:01", "ip": "192.168.10.20",
                                             "gateway": "192.168.10.254"}])",
                                        QStringList{"--reply-to-sender"}, BoardNamespace("ORVALIS_NS_A"));
        b = std::make_unique<BoardPeer>(R"([{"mac": "02:0B:00:00:00:01", "ip": "172.20.5.5",
                                             "mask": "255.255.0.0", "gateway": "172.20.0.254"}])",
                                        QStringList{"--reply-to-sender"}, BoardNamespace("ORVALIS_NS_B"));
        // Outside both subnets, it can only answer by broadcast.
        foreign = std::make_unique<BoardPeer>(R"([{"mac": "02:0F:00:00:00:01", "ip": "10.0.0.50",
                                                   "gateway": "10.0.0.1"}])",
                                              QStringList{"--reply-host", "255.255.255.255"},
                                              BoardNamespace("ORVALIS_NS_FOREIGN"));
        dual = std::make_unique<BoardPeer>(R"([{"mac": "02:0D:00:00:00:01", "ip": "192.168.10.30"}])",
                                           QStringList{"--reply-to-sender"}, BoardNamespace("ORVALIS_NS_DUAL"));
        for (auto* peer : {a.get(), b.get(), foreign.get(), dual.get()}) ASSERT_TRUE(peer->WaitReady());
    }
    std::vector<std::string> AllFive() {
        return {std::string(kA) + " lan-a", std::string(kB) + " lan-b", std::string(kDual) + " lan-a",
                std::string(kDual) + " lan-b", std::string(kForeign) + " lan-b"};
    }
};

TEST_F(TwoAdapters, EveryBoardIsFoundAndEachRowKnowsItsAdapter) {
    StartBoards();
    Start();
    ASSERT_TRUE(WaitRows(5)) << state.TotalEquipamentos << " rows";
    EXPECT_THAT(RowsByAdapter(), ::testing::UnorderedElementsAreArray(AllFive()));
    EXPECT_TRUE(errors.empty());

    const int foreignRow = RowOf(kForeign, "lan-b");
    ASSERT_GT(foreignRow, 0);
    EXPECT_EQ(text::Ipv4Text(state.Origins[foreignRow].sourceAddress), "10.0.0.50");
    EXPECT_EQ(state.Origins[foreignRow].adapter->address, 0xAC140001u);

    struct TipCase {
        const char* mac;
        const char* adapter;
        const char* says;
    };
    const DeviceListActions& actions = *forms->frmPrincipal.ListActions;
    for (const TipCase& c : std::vector<TipCase>{
             {kA, "lan-a",
              "Adaptador: lan-a 192.168.10.1/24\nResposta de 192.168.10.20\n"
              "IP do equipamento 192.168.10.20: dentro da sub-rede do adaptador"},
             {kForeign, "lan-b",
              "Adaptador: lan-b 172.20.0.1/16\nResposta de 10.0.0.50\n"
              "IP do equipamento 10.0.0.50: fora da sub-rede do adaptador"},
             {kDual, "lan-b",
              "Adaptador: lan-b 172.20.0.1/16\nResposta de 172.20.0.30\n"
              "IP do equipamento 192.168.10.30: fora da sub-rede do adaptador"},
             {kDual, "lan-a",
              "Adaptador: lan-a 192.168.10.1/24\nResposta de 192.168.10.30\n"
              "IP do equipamento 192.168.10.30: dentro da sub-rede do adaptador"},
         }) {
        SCOPED_TRACE(std::string(c.mac) + " " + c.adapter);
        const int row = RowOf(c.mac, c.adapter);
        ASSERT_GT(row, 0);
        EXPECT_EQ(actions.RowToolTip(row).toStdString(), c.says);
    }
}

TEST_F(TwoAdapters, ActionsReachTheBoardBehindTheLinkWithoutTheDefaultRouteAndOnlyThere) {
    StartBoards();
    Start();
    ASSERT_TRUE(WaitRows(5));

    OpenRow(RowOf(kForeign, "lan-b"));
    ASSERT_TRUE(Dialog().isVisible());
    ASSERT_EQ(Dialog().medtMACAdd->text().toStdString(), kForeign);
    Retype(Dialog().medtLocPor, "3000");
    QTest::mouseClick(Dialog().btnOk, Qt::LeftButton);
    ASSERT_FALSE(Dialog().isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas(*foreign, WriteLine(kForeignHex)); }, 3000));

    // The board took it: the next cycle lists its new port, still on lan-b.
    Refresh();
    ASSERT_TRUE(WaitRows(5));
    const int row = RowOf(kForeign, "lan-b");
    ASSERT_GT(row, 0);
    EXPECT_EQ(state.Equipamentos[row].LocPor, "3000");

    OpenRow(row);
    QTest::mouseClick(Dialog().btnDefault, Qt::LeftButton);
    EXPECT_TRUE(foreign->WaitLogged(OrderLine("DEFAU", kForeignHex)));
    OpenRow(row);
    QTest::mouseClick(Dialog().btnReset, Qt::LeftButton);
    EXPECT_TRUE(foreign->WaitLogged(OrderLine("RESET", kForeignHex)));
    EXPECT_TRUE(errors.empty());

    // Segment B heard all three; segment A none. The restarting board keeps
    // silent, and once segment A has answered the next request everything
    // sent before it has reached A's log, had it been sent there.
    Refresh();
    ASSERT_TRUE(WaitRows(4));
    EXPECT_EQ(RowOf(kForeign, "lan-b"), 0);
    EXPECT_TRUE(LogHas(*b, WriteLine(kForeignHex)));
    EXPECT_EQ(CountOf(*b, OrderLine("DEFAU", kForeignHex)), 1);
    EXPECT_EQ(CountOf(*b, OrderLine("RESET", kForeignHex)), 1);
    EXPECT_FALSE(LogHas(*a, WriteLine(kForeignHex)));
    EXPECT_EQ(CountOf(*a, OrderLine("DEFAU", kForeignHex)), 0);
    EXPECT_EQ(CountOf(*a, OrderLine("RESET", kForeignHex)), 0);
}

TEST_F(TwoAdapters, ABoardOnBothSegmentsGivesOneRowPerAdapter) {
    StartBoards();
    Start();
    ASSERT_TRUE(WaitRows(5));
    const int onA = RowOf(kDual, "lan-a"), onB = RowOf(kDual, "lan-b");
    ASSERT_GT(onA, 0);
    ASSERT_GT(onB, 0);
    EXPECT_NE(onA, onB);
    EXPECT_EQ(List()->item(onA - 1, 0)->text(), List()->item(onB - 1, 0)->text());
    EXPECT_EQ(text::Ipv4Text(state.Origins[onA].sourceAddress), "192.168.10.30");
    EXPECT_EQ(text::Ipv4Text(state.Origins[onB].sourceAddress), "172.20.0.30");
    // One request on each of its links.
    EXPECT_EQ(CountOf(*dual, "udp 5 " + QByteArray("KT-XL").toHex()), 2);
}

TEST_F(TwoAdapters, AnAdapterWhoseSendFailsBesideAWorkingOneIsNamedInTheStatusText) {
    StartBoards();
    Start();
    ASSERT_TRUE(WaitRows(5));
    // lan-b as the system would list it with an address the PC no longer
    // has (taken away between the listing and the send): the system refuses
    // the send out of it, lan-a carries on.
    forms->frmPrincipal.IdUDPClient1().SetAdapterSource([] {
        auto all = ListAdapters();
        for (auto& adapter : all)
            if (adapter.name == "lan-b") adapter.address = 0xAC140063;  // 172.20.0.99
        return all;
    });
    Refresh();
    ASSERT_TRUE(WaitRows(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !forms->frmPrincipal.StatusText1->text().isEmpty(); }, 5000));
    EXPECT_TRUE(forms->frmPrincipal.StatusText1->toolTip().startsWith(
        "2 equipamentos responderam. Falha no adaptador lan-b 172.20.0.99/16: Socket Error # "))
        << forms->frmPrincipal.StatusText1->toolTip().toStdString();
    // The bar names the adapter; the system's reason is in the tooltip.
    EXPECT_EQ(forms->frmPrincipal.StatusText1->text(),
              "2 equipamentos responderam. Falha no adaptador lan-b 172.20.0.99/16.");
    EXPECT_TRUE(errors.empty());
}

// Two ways to lose a link: taken down on the PC, or its far end gone (no
// carrier). Either way the other link carries on, without an error box.
struct LinkLoss {
    const char* name;
    QStringList ip;
    const char* netns;  // where to run it; nullptr: the PC
};

void PrintTo(const LinkLoss& loss, std::ostream* out) { *out << loss.name; }

class LinkDown : public TwoAdapters, public ::testing::WithParamInterface<LinkLoss> {};

TEST_P(LinkDown, TheOtherLinkStillWorksAndARowOnTheLostLinkGoesOutOnEveryAdapter) {
    StartBoards();
    Start();
    ASSERT_TRUE(WaitRows(5));
    const int bRow = RowOf(kB, "lan-b");
    ASSERT_GT(bRow, 0);

    const LinkLoss& loss = GetParam();
    ASSERT_TRUE(Ip(loss.ip, loss.netns ? BoardNamespace(loss.netns) : QString()));
    ASSERT_TRUE(QTest::qWaitFor([] { return !AdapterUp("lan-b"); }, 5000));

    // The row's adapter can no longer broadcast: the write goes out on
    // every adapter that can, here lan-a.
    OpenRow(bRow);
    ASSERT_EQ(Dialog().medtMACAdd->text().toStdString(), kB);
    QTest::mouseClick(Dialog().btnOk, Qt::LeftButton);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return LogHas(*a, WriteLine(kBHex)); }, 3000));

    Refresh();
    ASSERT_TRUE(WaitRows(2));
    EXPECT_THAT(RowsByAdapter(), ::testing::ElementsAre(std::string(kA) + " lan-a", std::string(kDual) + " lan-a"));
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Adapters, LinkDown,
                         ::testing::Values(LinkLoss{"taken_down_on_the_pc", {"link", "set", "lan-b", "down"}, nullptr},
                                           LinkLoss{"far_end_gone", {"link", "set", "pc", "down"}, "ORVALIS_NS_B"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::config
