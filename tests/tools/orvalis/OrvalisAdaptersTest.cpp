// The orvalis program on a PC with two adapters (scripts/adapter-topology
// two-links): lan-a 192.168.10.1/24 with the default route, lan-b
// 172.20.0.1/16 without; a board on each segment, one at 10.0.0.50/24 on
// segment B (foreign to both adapters, answering by broadcast) and one on
// both segments.

#include <set>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gmock/gmock.h>

#include "../../e2e/BoardPeer.h"
#include "OrvalisRun.h"

namespace {

using orvalis::testsupport::BoardPeer;
using orvalis::testsupport::Orvalis;
using orvalis::testsupport::Outcome;
using ::testing::HasSubstr;

// Keeps the log's "udp" lines and takes everything from their third field on, which is the
// datagram in hex.
QStringList Received(const BoardPeer& peer) {
    QStringList udp;
    for (const QString& line : peer.Log())
        if (line.startsWith("udp ")) udp << line.section(' ', 2);
    return udp;
}

// Each board runs as a peer in the network namespace that an environment variable names, and the
// program under test runs on the PC's side. Tests look at both ends: Rows() gives what the program
// printed, Received() what a board was sent. The peers are made anew for each test, so their logs
// hold nothing from another one.
class TwoAdapters : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without its peers.
        ASSERT_FALSE(qEnvironmentVariable("ORVALIS_NS_A").isEmpty()) << "runs under scripts/adapter-topology";
        a = std::make_unique<BoardPeer>(R"([{"mac": "02:0A:00:00:00:01", "ip": "192.168.10.20"}])",
                                        QStringList{"--reply-to-sender"}, qEnvironmentVariable("ORVALIS_NS_A"));
        b = std::make_unique<BoardPeer>(R"([{"mac": "02:0B:00:00:00:01", "ip": "172.20.5.5", "mask": "255.255.0.0"}])",
                                        QStringList{"--reply-to-sender"}, qEnvironmentVariable("ORVALIS_NS_B"));
        // Its address belongs to neither adapter's subnet, so it replies to the broadcast address
        // instead of to the sender.
        foreign = std::make_unique<BoardPeer>(R"([{"mac": "02:0F:00:00:00:01", "ip": "10.0.0.50"}])",
                                              QStringList{"--reply-host", "255.255.255.255"},
                                              qEnvironmentVariable("ORVALIS_NS_FOREIGN"));
        dual = std::make_unique<BoardPeer>(R"([{"mac": "02:0D:00:00:00:01", "ip": "192.168.10.30"}])",
                                           QStringList{"--reply-to-sender"}, qEnvironmentVariable("ORVALIS_NS_DUAL"));
        // A request sent before a board listens would be lost and its row would be missing, so all
        // four have to be ready first.
        for (auto* peer : {a.get(), b.get(), foreign.get(), dual.get()}) ASSERT_TRUE(peer->WaitReady());
    }
    // "MAC adapter ip" of every row of a JSON discovery, sorted.
    std::vector<std::string> Rows(QStringList args = {}) {
        const Outcome run = Orvalis(QStringList{"discover", "--timeout", "0.5", "--format", "json"} + args);
        std::vector<std::string> rows;
        // Output that is not a JSON array gives no rows, so a failed run shows up as a mismatch in
        // the caller's comparison.
        for (const auto& v : QJsonDocument::fromJson(run.out.toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            rows.push_back(
                (o["mac"].toString() + " " + o["adapter"].toString() + " " + o["ip"].toString()).toStdString());
        }
        // Sorting makes the result independent of the order in which the boards answer.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::unique_ptr<BoardPeer> a, b, foreign, dual;
};

TEST_F(TwoAdapters, DiscoverAsksOnEveryAdapterAndNamesWhereEachAnswered) {
    // The board on both segments has two rows, one for each adapter it answered on: rows are not
    // merged by MAC address.
    EXPECT_THAT(Rows(),
                ::testing::ElementsAre("02:0A:00:00:00:01 lan-a 192.168.10.20", "02:0B:00:00:00:01 lan-b 172.20.5.5",
                                       "02:0D:00:00:00:01 lan-a 192.168.10.30", "02:0D:00:00:00:01 lan-b 192.168.10.30",
                                       "02:0F:00:00:00:01 lan-b 10.0.0.50"));
}

TEST_F(TwoAdapters, AdapterKeepsToOneLink) {
    EXPECT_THAT(Rows({"--adapter", "lan-b"}),
                ::testing::ElementsAre("02:0B:00:00:00:01 lan-b 172.20.5.5", "02:0D:00:00:00:01 lan-b 192.168.10.30",
                                       "02:0F:00:00:00:01 lan-b 10.0.0.50"));
    EXPECT_TRUE(Received(*a).isEmpty()) << "no request on lan-a: " << Received(*a).join(' ').toStdString();
    // Exactly one request, "KT-XL" in hex. A request repeated on the same link would fail here
    // too.
    EXPECT_EQ(Received(*b), QStringList{"4b542d584c"});

    const Outcome unknown = Orvalis({"discover", "--adapter", "wlan9"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_THAT(unknown.err.toStdString(),
                HasSubstr("'wlan9' is not an adapter of this PC (there are lo, lan-a, lan-b)"));
}

// Every adapter name the ADAPTER column prints is one --adapter takes, and
// lists exactly the rows that named it.
TEST_F(TwoAdapters, EveryPrintedAdapterNameIsAccepted) {
    const std::vector<std::string> all = Rows();
    std::set<std::string> names;
    for (const std::string& row : all) names.insert(row.substr(18, row.find(' ', 18) - 18));
    // Fatal, because with no names the loop below would check nothing and pass.
    ASSERT_EQ(names, (std::set<std::string>{"lan-a", "lan-b"}));
    for (const std::string& name : names) {
        std::vector<std::string> expected;
        for (const std::string& row : all)
            if (row.find(" " + name + " ") != std::string::npos) expected.push_back(row);
        // `expected` keeps the sorted order of `all`, so it can be compared directly with another
        // call's rows.
        EXPECT_EQ(Rows({"--adapter", QString::fromStdString(name)}), expected) << name;
    }
}

TEST_F(TwoAdapters, SetReachesTheForeignBoardOnItsOwnLinkOnly) {
    const Outcome run = Orvalis({"set", "02:0F:00:00:00:01", "--ip", "172.20.7.7", "--mask", "255.255.0.0"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_THAT(run.out.toStdString(), ::testing::ContainsRegex("02:0F:00:00:00:01 +ip 10.0.0.50 -> 172.20.7.7, "
                                                                "mask 255.255.255.0 -> 255.255.0.0 +yes"));
    // This board shares segment B with the foreign one, so it also hears what is broadcast there
    // and can serve as the witness for that link.
    const QStringList onB = Received(*b);
    // The pattern is "KT-XD" in hex followed by the foreign board's MAC address. Discovery
    // requests begin differently and are not counted.
    EXPECT_EQ(onB.filter(QRegularExpression("^4b542d5844020f00000001")).size(), 1) << "the write on lan-b";
    EXPECT_TRUE(Received(*a).filter(QRegularExpression("^4b542d5844")).isEmpty()) << "and not on lan-a";
}

}  // namespace
