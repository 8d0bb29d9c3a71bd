// OrvalisConfig's real windows and endpoints, on the program's own ports,
// against the board peer inside the test's private network namespace.

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>

#include "BoardPeer.h"
#include "ErrorBox.h"
#include "MaskedEdit.h"
#include "Programa.h"

namespace orvalis::config {
namespace {

using orvalis::testing::BoardPeer;

const QByteArray kThreeBoards = R"([
  {"mac": "00:1A:2B:00:00:01", "ip": "192.168.0.11", "serial": 11},
  {"mac": "00:1A:2B:00:00:02", "ip": "192.168.0.12", "serial": 12, "mode": 1},
  {"mac": "00:1A:2B:00:00:03", "ip": "192.168.0.13", "serial": 13}
])";

class ConfigEndToEnd : public ::testing::Test {
protected:
    DeviceState state;
    std::vector<QString> errors;
    std::unique_ptr<Programa> programa;

    void SetUp() override {
        SetErrorBoxObserver([this](const QString&, const QString& text) { errors.push_back(text); });
    }
    void TearDown() override { SetErrorBoxObserver(nullptr); }

    void Start() {
        programa = std::make_unique<Programa>(state);
        programa->frmPrincipal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&programa->frmPrincipal));
    }
    QTableWidget* list() { return programa->frmPrincipal.vlstedtrEquipamentos; }
    QStringList Rows() {
        QStringList rows;
        for (int r = 0; r < list()->rowCount(); ++r)
            rows << list()->item(r, 0)->text() + " " + list()->item(r, 1)->text();
        return rows;
    }
    bool WaitRows(int n) {
        return QTest::qWaitFor([&] { return state.TotalEquipamentos == n && list()->rowCount() == n; }, 4000);
    }
    QPoint RowCentre(int row) { return list()->visualRect(list()->model()->index(row - 1, 0)).center(); }
    void OpenRow(int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, RowCentre(row));
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, RowCentre(row));
    }
    void Retype(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    TfrmConfiguracoes& dialog() { return programa->frmConfiguracoes; }
};

TEST_F(ConfigEndToEnd, EditedSettingsReachTheBoardAndComeBackOnTheNextRefresh) {
    BoardPeer peer(kThreeBoards);
    ASSERT_TRUE(peer.WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(3));
    EXPECT_EQ(Rows(), (QStringList{"00:1A:2B:00:00:01 192.168.0.11", "00:1A:2B:00:00:02 192.168.0.12",
                                   "00:1A:2B:00:00:03 192.168.0.13"}));

    OpenRow(2);
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_EQ(dialog().medtMACAdd->text(), "00:1A:2B:00:00:02");
    EXPECT_EQ(dialog().medtLocIPAdd->text(), "192.168.0  .12 ");
    Retype(dialog().medtLocIPAdd, "10.1.2.3");
    EXPECT_EQ(dialog().medtLocIPAdd->text(), "10 .1  .2  .3  ");
    Retype(dialog().medtLocPor, "3000");
    QTest::mouseClick(dialog().btnOk, Qt::LeftButton);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(errors.empty());

    // The board takes the write; the next refresh lists its new address.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto& l : peer.Log())
            if (l.startsWith("udp 65 4b542d5844" "001a2b000002")) return true;
        return false;
    }, 3000));
    QTest::mouseClick(programa->frmPrincipal.btnAtualizar, Qt::LeftButton);
    ASSERT_TRUE(WaitRows(3));
    EXPECT_EQ(Rows()[1], "00:1A:2B:00:00:02 10.1.2.3");
    EXPECT_EQ(state.Equipamentos[2].LocPor, "3000");
    EXPECT_EQ(state.Equipamentos[2].SerialNumber, "12");
    EXPECT_EQ(state.Equipamentos[2].OpeMod, "1");
    EXPECT_EQ(Rows()[0], "00:1A:2B:00:00:01 192.168.0.11");
}

TEST_F(ConfigEndToEnd, RestartAndFactoryOrdersReachTheSelectedBoard) {
    BoardPeer peer(kThreeBoards, {"--reset-silence-ms", "60000"});
    ASSERT_TRUE(peer.WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(3));

    OpenRow(3);
    ASSERT_TRUE(dialog().isVisible());
    QTest::mouseClick(dialog().btnDefault, Qt::LeftButton);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(peer.WaitLogged("udp 11 " + QByteArray("DEFAU").toHex() + "001a2b000003"));

    OpenRow(1);
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_EQ(dialog().medtMACAdd->text(), "00:1A:2B:00:00:01");
    QTest::mouseClick(dialog().btnReset, Qt::LeftButton);
    EXPECT_TRUE(peer.WaitLogged("udp 11 " + QByteArray("RESET").toHex() + "001a2b000001"));

    // The restarting board is silent; the other two answer the refresh, the
    // third with the family's factory address.
    QTest::mouseClick(programa->frmPrincipal.btnAtualizar, Qt::LeftButton);
    ASSERT_TRUE(WaitRows(2));
    EXPECT_EQ(Rows(), (QStringList{"00:1A:2B:00:00:02 192.168.0.12", "00:1A:2B:00:00:03 192.168.0.200"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigEndToEnd, ABoardThatAnswersTwiceGivesTwoRows) {
    BoardPeer peer(R"([{"mac": "00:1A:2B:00:00:07", "ip": "10.0.0.7"}])", {"--twice", "--odd"});
    ASSERT_TRUE(peer.WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(2));
    EXPECT_EQ(Rows(), (QStringList{"00:1A:2B:00:00:07 10.0.0.7", "00:1A:2B:00:00:07 10.0.0.7"}));
}

}  // namespace
}  // namespace orvalis::config
