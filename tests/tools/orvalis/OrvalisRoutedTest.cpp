// The orvalis program on a PC whose boards stand behind a router
// (scripts/routed-topology): the PC at 192.168.10.1/24, the boards at
// 10.1.0.21 to 10.1.0.24 on a segment of their own. Board 1 and 2 answer a
// request to their own address to the sender, board 3 answers by broadcast
// (which stays on its segment), board 4 does not answer a request to its
// own address; every one has its console on TCP port 2051.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <map>

#include <gmock/gmock.h>

#include "../../e2e/BoardPeer.h"
#include "../../e2e/RoutedBoards.h"
#include "OrvalisRun.h"

namespace {

using orvalis::testsupport::BoardPeer;
using orvalis::testsupport::Orvalis;
using orvalis::testsupport::Outcome;
using orvalis::testsupport::ReceivedHex;
using orvalis::testsupport::StartRoutedBoards;
using ::testing::HasSubstr;

QString Mac(int board) { return orvalis::testsupport::RoutedMac(board); }

// Members are destroyed in reverse order of declaration, so the boards go before the temporary
// directory that StartRoutedBoards was given.
class Routed : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so outside the routed
        // topology each test fails here with this text and orvalis is never started.
        ASSERT_FALSE(qEnvironmentVariable("ORVALIS_NS_ROUTER").isEmpty()) << "runs under scripts/routed-topology";
    }
    // Starts the four boards.
    void StartBoards() {
        boards = StartRoutedBoards(dir);
        // Received() indexes the vector without a check, so the count has to match the board
        // numbers 1 to 4 that the tests use.
        ASSERT_EQ(boards.size(), 4u);
    }
    // "MAC ip port" of every board of a JSON discovery, sorted.
    static std::vector<std::string> Rows(const Outcome& run) {
        std::vector<std::string> rows;
        // Output that is not a JSON array parses to an empty one and gives no rows, so an empty
        // result alone does not prove that valid JSON was printed.
        for (const auto& v : QJsonDocument::fromJson(run.out.toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            rows.push_back((o["mac"].toString() + " " + o["ip"].toString() + " " + QString::number(o["port"].toInt()))
                               .toStdString());
        }
        // The MAC leads each row, so sorting the strings puts the boards in MAC order whatever
        // order they answered in; the ElementsAre checks depend on that.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Boards are numbered from 1 as in their MACs and addresses, the vector from 0: board 3 is
    // boards[2]. StartBoards() must have run first.
    QStringList Received(int board) const { return ReceivedHex(*boards[board - 1]); }
    QTemporaryDir dir;
    std::vector<std::unique_ptr<BoardPeer>> boards;
};

TEST_F(Routed, ABroadcastFindsNothingASubnetSearchFindsTheBoardsThatAnswerToTheSender) {
    StartBoards();
    const Outcome plain = Orvalis({"discover", "-w", "1", "-f", "json"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_TRUE(Rows(plain).empty()) << plain.out.toStdString();

    const Outcome search = Orvalis({"discover", "--to", "10.1.0.0/24", "-f", "json"});
    ASSERT_EQ(search.status, 0) << search.err.toStdString();
    EXPECT_THAT(Rows(search),
                ::testing::ElementsAre("02:10:00:00:00:01 10.1.0.21 2051", "02:10:00:00:00:02 10.1.0.22 2051"));
    const std::string notes = search.err.toStdString();
    EXPECT_THAT(notes, HasSubstr("TCP console open at 10.1.0.23, no discovery answer"));
    EXPECT_THAT(notes, HasSubstr("TCP console open at 10.1.0.24, no discovery answer"));
    // The three counts cover the whole range: 2 + 2 + 250 = 254, the host addresses of a /24
    // without its network and broadcast addresses.
    EXPECT_THAT(notes,
                HasSubstr("2 boards by address; 2 consoles without discovery answer; 250 addresses without answer"));
    // each board got the request by unicast; the broadcast kind answered it
    // where no router carries it
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Received(n).contains("4b542d584c")) << n;
}

// StartBoards() is left out on purpose of the case: all 254 addresses stay silent, which is when
// waiting for each in turn would cost the most time.
TEST_F(Routed, ASlash24WithNoBoardTakesUnderTwoSeconds) {
    const Outcome search = Orvalis({"discover", "--to", "10.1.0.0/24"});
    const qint64 ms = search.ms;
    EXPECT_EQ(search.status, 1);
    EXPECT_THAT(search.err.toStdString(),
                HasSubstr("0 boards by address; 0 consoles without discovery answer; 254 addresses without answer"));
    EXPECT_LT(ms, 2000);
    std::printf("a /24 with no board: %lld ms\n", static_cast<long long>(ms));
}

TEST_F(Routed, AWriteByUnicastChangesTheBoardAndTheConfirmingSearchShowsIt) {
    StartBoards();
    // The range takes in all four boards, so it is the MAC that picks the one to write.
    const Outcome set = Orvalis({"set", Mac(1), "--to", "10.1.0.10-10.1.0.30", "--port", "4001"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_THAT(set.out.toStdString(), ::testing::ContainsRegex("02:10:00:00:00:01 +port 2051 -> 4001 +yes"));
    // The pattern ends in the digits of board 1's MAC, 021000000001, and the size of 1 also
    // catches a write sent twice.
    EXPECT_THAT(Received(1).filter(QRegularExpression("^4b542d5844021000000001")).size(), 1);
    // Without a MAC in the pattern, a write that reached board 2 counts whichever board it was
    // meant for.
    EXPECT_TRUE(Received(2).filter(QRegularExpression("^4b542d5844")).isEmpty()) << "written to board 1 alone";
    // A new process asks the board again, so port 4001 comes from the board's own answer and not
    // from what the set run remembered.
    EXPECT_THAT(Rows(Orvalis({"discover", "--to", "10.1.0.21", "-f", "json"})),
                ::testing::ElementsAre("02:10:00:00:00:01 10.1.0.21 4001"));

    const Outcome restart = Orvalis({"restart", Mac(2), "--to", "10.1.0.22"});
    ASSERT_EQ(restart.status, 0) << restart.err.toStdString();
    EXPECT_THAT(Received(2).filter(QRegularExpression("^5245534554021000000002")).size(), 1);
}

TEST_F(Routed, ABoardThatOnlyHasAConsoleCannotBeWritten) {
    StartBoards();
    // MAC and address both belong to board 3, so the refusal comes from the missing discovery
    // answer and not from a wrong target.
    const Outcome set = Orvalis({"set", Mac(3), "--to", "10.1.0.23", "--port", "4001"});
    EXPECT_EQ(set.status, 1);
    EXPECT_THAT(set.err.toStdString(), HasSubstr("TCP console open at 10.1.0.23"));
    EXPECT_THAT(set.err.toStdString(),
                HasSubstr("no board with MAC 02:10:00:00:00:03 answered at the addresses given"));
    EXPECT_TRUE(Received(3).filter(QRegularExpression("^4b542d5844")).isEmpty());
}

TEST_F(Routed, TheBookNamesTheBoardsDiscoverFinds) {
    StartBoards();
    // Each call is a process of its own, so the entries must last between runs. The exact
    // comparison of the list below also needs a book that is empty at this point.
    ASSERT_EQ(Orvalis({"book", "add", "10.1.0.21-10.1.0.22"}).status, 0);
    // The MAC is typed with hyphens and listed with colons, so both spellings must lead to the
    // same entry. The comma and quotes in the name are there for the CSV check further down.
    const Outcome named = Orvalis({"book", "name", "02-10-00-00-00-02", "Painel, \"B\""});
    ASSERT_EQ(named.status, 0) << named.err.toStdString();
    const Outcome list = Orvalis({"book", "list"});
    EXPECT_EQ(list.out.toStdString(), "search 10.1.0.21-10.1.0.22\nboard 02:10:00:00:00:02 - Painel, \"B\"\n");

    const Outcome json = Orvalis({"discover", "--to", "10.1.0.21-10.1.0.22", "-f", "json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    std::map<QString, QString> names;
    for (const auto& v : QJsonDocument::fromJson(json.outBytes).array())
        names[v.toObject()["mac"].toString()] = v.toObject()["name"].toString();
    // Board 1 has no entry in the book and must come out with an empty name.
    EXPECT_EQ(names, (std::map<QString, QString>{{Mac(1), ""}, {Mac(2), "Painel, \"B\""}}));

    const Outcome csv = Orvalis({"discover", "--to", "10.1.0.22", "-f", "csv"});
    const QStringList lines = csv.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << csv.out.toStdString();
    EXPECT_TRUE(lines[0].trimmed().endsWith(",adapter,name")) << lines[0].toStdString();
    // A CSV field holding a comma or quotes is wrapped in quotes and its own quotes are doubled:
    // Painel, "B" becomes "Painel, ""B""". trimmed() drops a carriage return left by the split at
    // line feeds.
    EXPECT_TRUE(lines[1].trimmed().endsWith(",lan,\"Painel, \"\"B\"\"\"")) << lines[1].toStdString();

    EXPECT_EQ(Orvalis({"book", "remove", "02:10:00:00:00:02"}).status, 0);
    EXPECT_EQ(Orvalis({"book", "remove", "02:10:00:00:00:02"}).status, 1) << "gone already";
    // Removing the board leaves the search range, which is still in the book when the test ends.
    EXPECT_EQ(Orvalis({"book", "list"}).out.toStdString(), "search 10.1.0.21-10.1.0.22\n");
}

TEST_F(Routed, TooManyAddressesAreRefusedBeforeAnythingIsSent) {
    // A /19 leaves 13 host bits, 2^13 = 8192 addresses, twice the limit. Status 2 sets this
    // refusal apart from status 1, a search that ran and found nothing.
    const Outcome run = Orvalis({"discover", "--to", "10.1.0.0/19"});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err.toStdString(), HasSubstr("'10.1.0.0/19' covers 8192 addresses; a search covers at most 4096"));
}

}  // namespace
