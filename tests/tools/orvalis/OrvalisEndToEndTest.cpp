// The orvalis program as a process, on the protocol's own ports, against the
// board peer; each case runs in a private network namespace of its own
// (scripts/netns), loopback its only adapter.

#include <csignal>
#include <functional>

#include <sys/types.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "../../config/protocol/UdpPeer.h"
#include "../../support/ProgramRun.h"
#include "../../e2e/BoardPeer.h"
#include "OrvalisRun.h"

namespace {

using orvalis::testsupport::BoardPeer;
using orvalis::testsupport::Orvalis;
using orvalis::testsupport::Outcome;
using ::testing::HasSubstr;

const QByteArray kBoards = R"([
  {"mac": "00:1A:2B:00:00:01", "ip": "192.168.0.11", "serial": 11, "harid": "Caf\u00e9 \"A\""},
  {"mac": "00:1A:2B:00:00:02", "ip": "192.168.0.12", "serial": 12, "mode": 1, "dhcp": 1,
   "remote_ip": "192.168.0.5", "remote_port": 9000, "firmware": 1203},
  {"mac": "00:1A:2B:00:00:03", "ip": "10.0.0.50", "mask": "255.0.0.0", "gateway": "10.0.0.1", "port": 502}
])";

// Hex of the datagrams the peer received, in order.
QStringList Received(const BoardPeer& peer) {
    // A log line has the kind, one more word and then the data; section keeps everything from the
    // third word on. TCP entries are passed over.
    QStringList udp;
    for (const QString& line : peer.Log())
        if (line.startsWith("udp ")) udp << line.section(' ', 2);
    return udp;
}

// Proves that nothing reached the peer before now: a discovery sent now is
// the first datagram in its log (loopback keeps the order).
void ExpectNothingWasSent(const BoardPeer& peer) {
    // The probe itself must succeed, otherwise an empty log would prove nothing.
    const Outcome probe = Orvalis({"discover", "--timeout", "0.3"});
    EXPECT_EQ(probe.status, 0) << probe.err.toStdString();
    const QStringList udp = Received(peer);
    // A fatal check in a helper returns from the helper only, but it keeps front() off an empty
    // list.
    ASSERT_FALSE(udp.isEmpty());
    // These five bytes are the discovery request. Had the command under test sent a write or an
    // order, that datagram would stand first instead.
    EXPECT_EQ(udp.front(), "4b542d584c") << udp.join(' ').toStdString();
}

class OrvalisEndToEnd : public ::testing::Test {
protected:
    // Tests that need special behaviour pass peer options such as --twice or --delay-ms; the
    // others take the defaults.
    void StartPeer(const QByteArray& boards = kBoards, QStringList args = {}) {
        // Port 0 lets the system choose a free TCP port, which tests then read from peer->tcpPort.
        peer = std::make_unique<BoardPeer>(boards, args + QStringList{"--tcp-port", "0"});
        // Waiting here matters because UDP has no handshake: a request sent before the peer
        // listens would simply go unanswered.
        ASSERT_TRUE(peer->WaitReady());
    }
    // The board's row of a JSON discovery.
    QJsonObject Board(const QString& mac) {
        // Runs a new discovery each time, so the values are what the board reports now and not
        // what an earlier command claimed.
        const Outcome run = Orvalis({"discover", "--timeout", "0.3", "--format", "json"});
        for (const auto& v : QJsonDocument::fromJson(run.out.toUtf8()).array())
            if (v.toObject()["mac"].toString() == mac) return v.toObject();
        // An empty object makes a missing board fail in the caller's comparison: its ["ip"] reads
        // as an empty text.
        return {};
    }
    // Null until StartPeer is called. Tests of an empty network leave it that way.
    std::unique_ptr<BoardPeer> peer;
    QTemporaryDir dir;
};

// Checks the table in two ways: the exact cells of two rows, and the alignment of the columns by
// offset, so a change in widths alone does not break it.
TEST_F(OrvalisEndToEnd, DiscoverPrintsAnAlignedTableOfEveryBoard) {
    StartPeer();
    const Outcome run = Orvalis({"discover", "--timeout", "0.5"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The header and three boards. Fatal, since the lines are indexed below.
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_THAT(lines[0].toStdString(), ::testing::StartsWith("MAC"));
    // MatchesRegex must match the entire line, so an extra column would fail. The runs of blanks
    // are left open because widths depend on the other rows.
    EXPECT_THAT(lines[1].toStdString(),
                ::testing::MatchesRegex("00:1A:2B:00:00:01 +192\\.168\\.0\\.11 +255\\.255\\.255\\.0 +192\\.168\\.0\\.1 "
                                        "+2051 +0\\.0\\.0\\.0:0 +server +off +1\\.0\\.0\\.0 +lo"));
    EXPECT_THAT(lines[2].toStdString(), HasSubstr("192.168.0.5:9000  client  on    1.2.0.3"));
    // Every column starts where its header does.
    for (const char* header : {"IP", "MASK", "PORT", "MODE", "FIRMWARE"}) {
        // The blanks around the name keep "IP" from being found inside another heading. They also
        // explain the choice of headers: the first column has no blank before it and the last may
        // have none after it.
        const int column = lines[0].indexOf(QString(" ") + header + " ") + 1;
        // A cell must begin exactly under its heading, with a blank just before it; the two loops
        // check both sides of that edge for each row.
        for (int k = 1; k < 4; ++k) EXPECT_NE(lines[k][column], ' ') << header << " row " << k;
        for (int k = 1; k < 4; ++k) EXPECT_EQ(lines[k][column - 1], ' ') << header << " row " << k;
    }
    // Standard output holds only data; the count goes to standard error.
    EXPECT_THAT(run.err.toStdString(), HasSubstr("3 boards answered"));
}

// Scripts depend on the key names and on the JSON types, so both are checked and not only the
// values.
TEST_F(OrvalisEndToEnd, DiscoverAsJsonGivesEveryFieldWithStableKeys) {
    StartPeer();
    const Outcome run = Orvalis({"discover", "--timeout", "0.5", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonArray boards = QJsonDocument::fromJson(run.out.toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    ASSERT_EQ(boards.size(), 3);
    const QJsonObject a = boards[0].toObject();
    EXPECT_EQ(a["mac"].toString(), "00:1A:2B:00:00:01");
    EXPECT_EQ(a["board_code"].toString(), QString::fromUtf8("Café \"A\""));
    EXPECT_EQ(a["serial"].toInt(), 11);
    EXPECT_EQ(a["port"].toInt(), 2051);
    EXPECT_EQ(a["mode"].toString(), "server");
    // The type is checked first because toBool gives false for a missing key or a text as well,
    // and the next line would then pass by accident.
    EXPECT_TRUE(a["dhcp"].isBool());
    EXPECT_FALSE(a["dhcp"].toBool());
    const QJsonObject b = boards[1].toObject();
    EXPECT_EQ(b["remote_ip"].toString(), "192.168.0.5");
    EXPECT_EQ(b["remote_port"].toInt(), 9000);
    EXPECT_TRUE(b["dhcp"].isBool());
    EXPECT_TRUE(b["dhcp"].toBool());
    // The peer was given the number 1203; the output has it as four dotted digits, and so as a
    // text.
    EXPECT_EQ(b["firmware"].toString(), "1.2.0.3");
    const QJsonObject c = boards[2].toObject();
    EXPECT_EQ(c["mask"].toString(), "255.0.0.0");
    EXPECT_EQ(c["port"].toInt(), 502);
    const QStringList keys{"mac",         "ip",          "mask",           "gateway",  "port",    "mode", "remote_ip",
                           "remote_port", "dhcp",        "inactivity",     "firmware", "serial",  "date", "board_code",
                           "baud_code",   "parity_code", "data_bits_code", "delay",    "adapter", "name"};
    // And the inactivity timeout's former key, for one release.
    for (const auto& v : boards) EXPECT_EQ(v.toObject().keys().size(), keys.size() + 1);
    EXPECT_EQ(a["timeout"], a["inactivity"]);
    for (const QString& k : keys) EXPECT_TRUE(a.contains(k)) << k.toStdString();
}

// The peer answers each request twice, so three boards give six rows in a plain discovery. With
// --repeat the answers are merged per board and the result falls back to three.
TEST_F(OrvalisEndToEnd, RepeatMergesTheAnswersOfEachBoard) {
    StartPeer(kBoards, {"--twice"});
    const Outcome once = Orvalis({"discover", "--timeout", "0.5", "--format", "json"});
    EXPECT_EQ(QJsonDocument::fromJson(once.out.toUtf8()).array().size(), 6) << "one row per reply";
    // The second request goes out 1 s after the first, within the wait.
    const Outcome merged = Orvalis({"discover", "--timeout", "1.5", "--format", "json", "--repeat", "2"});
    ASSERT_EQ(merged.status, 0);
    // Two requests one second apart fit within the 1.5 s wait. The allowance of 300 ms covers
    // process start, not a second wait.
    EXPECT_LT(merged.ms, 1500 + 300) << "the wait bounds the repeated requests";
    EXPECT_EQ(QJsonDocument::fromJson(merged.out.toUtf8()).array().size(), 3);
    // Counts over the whole test: one request from the first run and two from the repeated one.
    EXPECT_EQ(Received(*peer).count("4b542d584c"), 3) << "one request, then two";
}

TEST_F(OrvalisEndToEnd, DiscoverWithoutBoardsSaysSoAndFails) {
    // No board on the network at all.
    const Outcome run = Orvalis({"discover", "--timeout", "0.3", "--format", "json"});
    // An empty network is a result and not a usage error, so the status is 1 and the output is
    // still valid JSON.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.trimmed(), "[]");
    EXPECT_THAT(run.err.toStdString(), HasSubstr("0 boards answered"));
}

// Follows the round trip of a technician: export the list, edit one address, apply the file, then
// do the same with semicolons and put the address back.
TEST_F(OrvalisEndToEnd, DiscoverAsExportIsTheListExportAndAppliesBack) {
    StartPeer();
    const Outcome run = Orvalis({"discover", "--timeout", "0.5", "--format", "export"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Uses the raw bytes, since the mark is easily lost or altered once the output has been
    // decoded to text.
    ASSERT_TRUE(run.outBytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte order mark";
    // Skips the three bytes of the mark so that the first heading can be compared directly.
    QStringList lines = QString::fromUtf8(run.outBytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8("Endereço MAC,Endereço IP,Máscara de sub-rede")));
    // Mode and DHCP appear as a code with its Portuguese word, and the quotes in the board code
    // are doubled as CSV requires. apply has to understand the same forms when the file comes
    // back.
    EXPECT_TRUE(
        lines[1].startsWith(QString::fromUtf8("00:1A:2B:00:00:01,192.168.0.11,255.255.255.0,192.168.0.1,2051,0,"
                                              "0- Servidor,0- Desabilitado,1000,11,\"Café \"\"A\"\"\",")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(",1- Cliente,1- Habilitado,1203,12,ORV,")) << lines[2].toStdString();

    // The exported list, one address edited, applied back.
    lines[1].replace("192.168.0.11", "192.168.0.31");
    QFile csv(dir.filePath("export.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Rebuilt with the same mark and line ends the export had, so that the edited address is the
    // only difference.
    csv.write("\xEF\xBB\xBF" + lines.join("\r\n").toUtf8() + "\r\n");
    csv.close();
    const Outcome applied = Orvalis({"apply", csv.fileName()});
    EXPECT_EQ(applied.status, 0) << applied.err.toStdString();
    EXPECT_THAT(applied.out.toStdString(),
                ::testing::ContainsRegex("00:1A:2B:00:00:01 +ip 192.168.0.11 -> 192.168.0.31 +yes"));
    // A row whose values the board already has is reported as "none" and counts as verified.
    EXPECT_THAT(applied.out.toStdString(), ::testing::ContainsRegex("00:1A:2B:00:00:02 +none +yes"));
    // Writes and requests differ in the fifth byte, 44 against 4c, so the prefix picks out the
    // writes. The two unedited rows must not cause one.
    EXPECT_EQ(Received(*peer).filter(QRegularExpression("^4b542d5844")).size(), 1) << "one write, for the edited row";
    // Asks the board again instead of trusting the report of apply.
    EXPECT_EQ(Board("00:1A:2B:00:00:01")["ip"].toString(), "192.168.0.31");

    // Split at semicolons, as Excel on a Brazilian Windows opens it, and applied back as well.
    const Outcome semicolons = Orvalis({"discover", "--timeout", "0.5", "--format", "export", "--separator", ";"});
    ASSERT_EQ(semicolons.status, 0) << semicolons.err.toStdString();
    lines = QString::fromUtf8(semicolons.outBytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << semicolons.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8("Endereço MAC;Endereço IP;Máscara de sub-rede;")));
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8("00:1A:2B:00:00:01;192.168.0.31;255.255.255.0;")))
        << lines[1].toStdString();
    lines[1].replace("192.168.0.31", "192.168.0.11");
    // Truncates because the file from the first round is still there.
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
    csv.write("\xEF\xBB\xBF" + lines.join("\r\n").toUtf8() + "\r\n");
    csv.close();
    // No separator is given here: apply finds the semicolons from the file's header.
    const Outcome back = Orvalis({"apply", csv.fileName()});
    EXPECT_EQ(back.status, 0) << back.err.toStdString();
    EXPECT_THAT(back.out.toStdString(),
                ::testing::ContainsRegex("00:1A:2B:00:00:01 +ip 192.168.0.31 -> 192.168.0.11 +yes"));

    // The first case has a separator that is not accepted; the second a valid one with a format
    // that does not take the option. Both are usage errors, hence status 2.
    for (const QStringList& bad :
         {QStringList{"--format", "export", "--separator", "|"}, QStringList{"--format", "csv", "--separator", ";"}}) {
        const Outcome refused = Orvalis(QStringList{"discover", "--timeout", "0.2"} + bad);
        EXPECT_EQ(refused.status, 2) << bad.join(' ').toStdString();
        EXPECT_THAT(refused.err.toStdString(), HasSubstr("option --separator"));
    }
}

TEST_F(OrvalisEndToEnd, ShowPrintsEveryFieldOfOneBoard) {
    StartPeer();
    // The MAC is given in lower case and still finds the board, because it is normalised before
    // the comparison.
    const Outcome run = Orvalis({"show", "00:1a:2b:00:00:03"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // One line per key, the same twenty keys as in the JSON without the former timeout.
    EXPECT_EQ(lines.size(), 20);
    for (const char* line : {"mac: 00:1A:2B:00:00:03", "ip: 10.0.0.50", "mask: 255.0.0.0", "gateway: 10.0.0.1",
                             "port: 502", "serial: 1000", "date: 01/01/24", "board_code: ORV", "inactivity: 5"})
        EXPECT_TRUE(lines.contains(line)) << line;
    const Outcome absent = Orvalis({"show", "00:1A:2B:00:00:09", "--find", "0.5"});
    EXPECT_EQ(absent.status, 1);
    // The message goes to standard error only, so a script that captures the output gets nothing
    // instead of a half record.
    EXPECT_TRUE(absent.out.isEmpty());
    EXPECT_THAT(absent.err.toStdString(), HasSubstr("no board with MAC 00:1A:2B:00:00:09 answered"));
}

// Follows a write through to its proof: the printed line tells old and new values, and a separate
// discovery shows that the board took them. The fields that were not named and the other boards
// must be as before.
TEST_F(OrvalisEndToEnd, SetWritesAndVerifiesTheNewSettings) {
    StartPeer();
    const Outcome run = Orvalis({"set", "00:1A:2B:00:00:01", "--ip", "192.168.0.111", "--port", "2100", "--mode",
                                 "client", "--remote-ip", "192.168.0.9", "--remote-port", "7000"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_THAT(run.out.toStdString(), ::testing::ContainsRegex("00:1A:2B:00:00:01 +ip 192.168.0.11 -> 192.168.0.111, "
                                                                "port 2051 -> 2100, mode server -> client, "
                                                                "remote-ip 0.0.0.0 -> 192.168.0.9, remote-port 0 -> "
                                                                "7000 +yes"));
    // The command stops at the first answer that shows the new values instead of using up its
    // whole wait.
    EXPECT_LT(run.ms, 5000) << "verified as soon as the board answered";
    const QJsonObject board = Board("00:1A:2B:00:00:01");
    EXPECT_EQ(board["ip"].toString(), "192.168.0.111");
    EXPECT_EQ(board["port"].toInt(), 2100);
    EXPECT_EQ(board["mode"].toString(), "client");
    EXPECT_EQ(board["remote_port"].toInt(), 7000);
    // A write holds the complete record, so a field left unfilled would wipe the board's value.
    // The serial number stands for the untouched ones.
    EXPECT_EQ(board["serial"].toInt(), 11) << "unchanged fields went out as reported";
    // Every board on the network receives the datagram's broadcast; only the one whose MAC it
    // names may act on it.
    EXPECT_EQ(Board("00:1A:2B:00:00:02")["ip"].toString(), "192.168.0.12") << "another board took it";
}

// The peer receives the write but keeps its old record, so verification cannot succeed and the
// command has to run to the end of its wait.
TEST_F(OrvalisEndToEnd, SetFailsWhenTheBoardIgnoresTheWrite) {
    StartPeer(kBoards, {"--ignore-writes"});
    const Outcome run = Orvalis({"set", "00:1A:2B:00:00:03", "--gateway", "10.0.0.254", "--wait", "2"});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_THAT(run.out.toStdString(), ::testing::ContainsRegex("gateway 10.0.0.1 -> 10.0.0.254 +no"));
    EXPECT_THAT(run.err.toStdString(), HasSubstr("did not answer with the new settings"));
    // Giving up sooner would report a slow board as failed.
    EXPECT_GE(run.ms, 2000);
    // The write went out (the board ignored it), and requests every second.
    const QStringList udp = Received(*peer);
    // The write goes out once and is not repeated during the verification; only the requests are.
    EXPECT_EQ(std::count_if(udp.begin(), udp.end(), [](const QString& d) { return d.startsWith("4b542d5844"); }), 1);
    // One request finds the board and at least two more fall within the two seconds of waiting.
    EXPECT_GE(udp.count("4b542d584c"), 3);
}

// One refused command line: the arguments after the MAC, and a part of the message that must name
// the option and the value.
struct BadValue {
    const char* name;
    friend void PrintTo(const BadValue& c, std::ostream* os) { *os << c.name; }
    QStringList args;
    const char* message;
};

// WithParamInterface adds the parameter to the existing fixture, so these cases can use StartPeer
// and the peer without a second fixture.
class SetRefuses : public OrvalisEndToEnd, public ::testing::WithParamInterface<BadValue> {};

// The status, the empty output and the silent network together show that the values are checked
// before any datagram goes out.
TEST_P(SetRefuses, ABadValueBeforeSendingAnything) {
    StartPeer();
    const Outcome run = Orvalis(QStringList{"set", "00:1A:2B:00:00:01"} + GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_THAT(run.err.toStdString(), HasSubstr(GetParam().message));
    ExpectNothingWasSent(*peer);
}

// Two cases put a good option before the bad one: --port 80 before a wrong --ip, and a good --ip
// before --remote-port 65536. Neither may lead to a write of the good part. The last case has no
// option at all, which is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Values, SetRefuses,
    ::testing::Values(
        BadValue{"ip_group_too_large",
                 {"--port", "80", "--ip", "192.168.0.256"},
                 "option --ip: '192.168.0.256' is not a dotted address of four groups 0-255"},
        BadValue{"mask_with_a_hole", {"--mask", "255.0.255.0"}, "option --mask: '255.0.255.0' is not a valid netmask"},
        BadValue{"port_too_large",
                 {"--ip", "10.0.0.1", "--remote-port", "65536"},
                 "option --remote-port: '65536' is not a port 0-65535"},
        BadValue{"mode", {"--mode", "master"}, "option --mode: 'master' is not an operation mode"},
        BadValue{"nothing_to_change", {}, "nothing to change"}),
    [](const auto& info) { return std::string(info.param.name); });

// Headings are matched without regard to case, an empty cell means "leave as it is", and a quoted
// MAC is accepted. The absent board stands in the middle on purpose: the row after it must still
// be written.
TEST_F(OrvalisEndToEnd, ApplyWritesEachRowAndReportsTheAbsentBoard) {
    StartPeer();
    QFile csv(dir.filePath("fleet.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(
        "MAC,IP,Port,Mode,DHCP\r\n"
        "00:1A:2B:00:00:01,192.168.0.21,,,\r\n"
        "00:1A:2B:00:00:09,192.168.0.29,,,\r\n"
        "\"00:1A:2B:00:00:02\",,3000,server,off\r\n");
    csv.close();
    const Outcome run = Orvalis({"apply", csv.fileName(), "--find", "1"});
    // One board that was not found makes the whole run status 1, although the other two rows
    // succeeded.
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_THAT(lines[1].toStdString(),
                ::testing::MatchesRegex("00:1A:2B:00:00:01 +ip 192.168.0.11 -> 192.168.0.21 +yes"));
    // The report keeps the order of the file, so this line belongs to the second row.
    EXPECT_THAT(lines[2].toStdString(), ::testing::MatchesRegex("00:1A:2B:00:00:09 +not found +no"));
    EXPECT_THAT(
        lines[3].toStdString(),
        ::testing::MatchesRegex("00:1A:2B:00:00:02 +port 2051 -> 3000, mode client -> server, dhcp on -> off +yes"));
    EXPECT_EQ(Board("00:1A:2B:00:00:01")["ip"].toString(), "192.168.0.21");
    EXPECT_EQ(Board("00:1A:2B:00:00:02")["mode"].toString(), "server");
    // A board that is not in the file keeps its settings.
    EXPECT_EQ(Board("00:1A:2B:00:00:03")["ip"].toString(), "10.0.0.50");
}

// A dry run needs the boards' records to build complete writes, so it does send requests, but the
// writes are only printed. The column uses the former heading "timeout", which is still read.
TEST_F(OrvalisEndToEnd, ApplyDryRunPrintsTheWritesAndSendsNone) {
    StartPeer();
    QFile csv(dir.filePath("fleet.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("mac,timeout\n00:1A:2B:00:00:03,9\n00:1A:2B:00:00:01,\n");
    csv.close();
    const Outcome run = Orvalis({"apply", "--dry-run", csv.fileName()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The second row has an empty cell, so it changes nothing and has no write to print.
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    const QString hex = lines[0].section(' ', 1);
    EXPECT_EQ(lines[0].section(' ', 0, 0), "00:1A:2B:00:00:03");
    // 65 bytes, two digits each.
    ASSERT_EQ(hex.size(), 130);
    // Eleven bytes: the five that mark a write, then the six of the MAC.
    EXPECT_EQ(hex.left(22), "4b542d5844001a2b000003");
    // Byte 49 is at digit 98, because each byte takes two digits.
    EXPECT_EQ(hex.mid(98, 2), "09") << "the timeout byte";
    EXPECT_EQ(hex.mid(58, 8), "0a000032") << "the address as reported";
    for (const QString& d : Received(*peer)) EXPECT_EQ(d, "4b542d584c") << "only requests were sent";
}

// The same reading rules as for a file in the core, seen from outside: notes go to standard error
// with the command and the path in front, and the printed write is not affected by them.
TEST_F(OrvalisEndToEnd, ApplyDryRunReadsExcelsAnsiFileWithANotesColumn) {
    StartPeer();
    QFile csv(dir.filePath("frota.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // As Excel saves "CSV (separado por v\u00edrgulas)" on a Portuguese Windows.
    csv.write("mac;descri\xE7\xE3o;timeout;notas\r\n00:1A:2B:00:00:03;Bomba da caldeira;9;trocar em mar\xE7o\r\n");
    csv.close();
    const std::string path = csv.fileName().toStdString();
    const Outcome run = Orvalis({"apply", "--dry-run", csv.fileName()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    // The unknown columns do not shift the others: the MAC and the timeout still come from their
    // own cells.
    EXPECT_TRUE(lines[0].startsWith("00:1A:2B:00:00:03 4b542d5844001a2b000003")) << lines[0].toStdString();
    EXPECT_EQ(lines[0].section(' ', 1).mid(98, 2), "09") << "the timeout byte";
    const std::string err = run.err.toStdString();
    EXPECT_THAT(err,
                HasSubstr("orvalis apply: " + path + ": not UTF-8; read as Windows-1252 (as Excel saves a CSV)\n"));
    EXPECT_THAT(err, HasSubstr("orvalis apply: " + path +
                               ": unknown columns 'descri\u00e7\u00e3o', 'notas' ignored (the columns are mac, "));
    // Both unknown columns share one message instead of causing one each.
    EXPECT_EQ(run.err.count("ignored"), 1) << "one note";

    // The same file is a usage error under --strict, and nothing is printed as a write.
    const Outcome strict = Orvalis({"apply", "--dry-run", "--strict", csv.fileName()});
    EXPECT_EQ(strict.status, 2);
    EXPECT_THAT(strict.err.toStdString(), HasSubstr(path + ": unknown column 'descri\u00e7\u00e3o' (the columns are"));
    EXPECT_TRUE(strict.out.isEmpty());
}

// The first row is correct and the second is not. The whole file has to be checked before the
// first board is written, or a typing error would leave the fleet half configured.
TEST_F(OrvalisEndToEnd, ApplyRefusesABadCellBeforeSendingAnything) {
    StartPeer();
    QFile csv(dir.filePath("fleet.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("mac,ip\n00:1A:2B:00:00:01,192.168.0.21\n00:1A:2B:00:00:02,192.168.0.x\n");
    csv.close();
    const Outcome run = Orvalis({"apply", csv.fileName()});
    EXPECT_EQ(run.status, 2);
    // Rows are counted with the header as row 1, as a spreadsheet numbers them, so the second
    // board is on row 3.
    EXPECT_THAT(run.err.toStdString(), HasSubstr("row 3, column ip: '192.168.0.x' is not a dotted address"));
    ExpectNothingWasSent(*peer);
}

// The order is the ASCII text RESET followed by the six bytes of the MAC.
TEST_F(OrvalisEndToEnd, RestartSendsTheResetOrder) {
    StartPeer();
    const Outcome run = Orvalis({"restart", "00:1A:2B:00:00:02"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(Received(*peer).contains("5245534554001a2b000002"));
    const Outcome absent = Orvalis({"restart", "00:1A:2B:00:00:09", "--find", "0.5"});
    EXPECT_EQ(absent.status, 1);
    // The order for the absent board would carry the same first bytes, so one match in the whole
    // log means that only the first command sent one.
    EXPECT_EQ(Received(*peer).filter("524553").size(), 1) << "no order for a board that did not answer";
}

// The first run lacks the confirmation and must fail without touching the network; the second
// carries it and the board must really lose its settings.
TEST_F(OrvalisEndToEnd, FactoryRefusesWithoutYesAndResetsWithIt) {
    StartPeer();
    const Outcome refused = Orvalis({"factory", "00:1A:2B:00:00:03"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("--yes"));
    ExpectNothingWasSent(*peer);

    // Gives the board an address that is not its original, so the reset below has something to
    // undo.
    ASSERT_EQ(Orvalis({"set", "00:1A:2B:00:00:03", "--ip", "10.0.0.60"}).status, 0);
    const Outcome run = Orvalis({"factory", "00:1A:2B:00:00:03", "--yes"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // Again a five-byte order word and the MAC, this time for the defaults.
    EXPECT_TRUE(Received(*peer).contains("4445464155001a2b000003"));
    // The simulator's factory record of a board without one of its own: the
    // family's defaults.
    EXPECT_EQ(Board("00:1A:2B:00:00:03")["ip"].toString(), "192.168.0.200");
}

// Sends two console lines over one TCP connection and expects one stamped answer for each, in the
// order sent.
TEST_F(OrvalisEndToEnd, SendPrintsTheConsoleAnswersWithTheirTime) {
    StartPeer();
    const QString target = "127.0.0.1:" + QString::number(peer->tcpPort);
    const Outcome run = Orvalis({"send", target, "B91B95;E;1S;L;", "B91B95;L;ES;"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    // The time has hours, minutes, seconds and three digits of milliseconds, then a blank and the
    // line as the board sent it.
    EXPECT_THAT(lines[0].toStdString(),
                ::testing::MatchesRegex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9][0-9][0-9] B91B95;1S;1;"));
    EXPECT_THAT(lines[1].toStdString(), ::testing::EndsWith(" B91B95;ES;00000000;10000000;"));
    EXPECT_TRUE(peer->WaitLogged("tcp line B91B95;E;1S;L;"));
    // Opening a connection per line would show as two entries here.
    EXPECT_EQ(peer->Log().filter("tcp connect").size(), 1) << "one connection for both lines";
    // The end is decided by silence: nothing in the protocol says that an answer is the last one,
    // so the default is to wait one second after it.
    EXPECT_GE(run.ms, 1000) << "closes after a second of silence";

    // Without CR LF the board sees no whole line and does not answer.
    const Outcome bare = Orvalis(
        {"send", "localhost:" + QString::number(peer->tcpPort), "--no-crlf", "--wait", "0.3", "B91B95;L;TE;"});
    // Getting no answer is not an error for plain lines. Only a sequence with a wait step turns a
    // missing answer into a failure.
    EXPECT_EQ(bare.status, 0);
    EXPECT_TRUE(bare.out.isEmpty()) << bare.out.toStdString();
}

// A sequences file as OrvalisManager exports it.
const QByteArray kSequences = R"({"format": "orvalis-sequences", "version": 1, "sequences": [
  {"name": "Teste", "steps": [{"command": "E;1S;L;"}, {"wait": "1S;1;", "timeout_ms": 3000},
                              {"pause_ms": 200}, {"command": "L;ES;"}, {"wait": "ES;", "timeout_ms": 3000}]},
  {"name": "Sem resposta", "steps": [{"command": "B91B95;L;ES;"}, {"wait": "NUNCA", "timeout_ms": 300},
                                     {"command": "B91B95;E;1S;L;"}]},
  {"name": "Longa", "steps": [{"command": "B91B95;L;TE;"}, {"wait": "NUNCA", "timeout_ms": 20000}]},
  {"name": "Gravação", "steps": [{"command": "B91B95;E;1S;L;"}, {"pause_ms": 500}, {"wait": "1S;1;", "timeout_ms": 100},
                                 {"command": "B91B95;E;1S;D;"}]}
]})";

// Runs the sequences of one file in turn: one that completes, one that times out, one whose answer
// comes early, and one cut off by the connection. Each run must end with the exit status a script
// can act on.
TEST_F(OrvalisEndToEnd, SendPlaysASequenceOfTheFileWithItsExitStatus) {
    StartPeer();
    const QString target = "127.0.0.1:" + QString::number(peer->tcpPort);
    const QString file = dir.filePath("sequencias.json");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSequences);
    f.close();

    // Its lines as the console's Comando field holds them, the SUB MAC prefix given apart.
    const Outcome run = Orvalis({"send", target, "--wait", "0.2", "--submac", "B91B95", "--sequence", file, "Teste"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    EXPECT_THAT(lines[0].toStdString(), ::testing::EndsWith(" B91B95;1S;1;"));
    EXPECT_THAT(lines[1].toStdString(), ::testing::EndsWith(" B91B95;ES;00000000;10000000;"));
    // Progress goes to standard error, which leaves the board's lines alone on standard output.
    EXPECT_THAT(run.err.toStdString(), HasSubstr("orvalis send: Sequ\u00eancia \"Teste\" iniciada"));
    EXPECT_THAT(run.err.toStdString(), HasSubstr("orvalis send: Sequ\u00eancia \"Teste\" conclu\u00edda"));
    EXPECT_GE(run.ms, 200) << "the pause";

    // Step 2 waits 300 ms for a text the board does not send. The sequence must stop there, and
    // step 3 must not go out.
    const Outcome late = Orvalis({"send", target, "--wait", "0.2", "--sequence", file, "Sem resposta"});
    EXPECT_EQ(late.status, 1) << late.err.toStdString();
    EXPECT_THAT(late.err.toStdString(), HasSubstr("o passo 2 (esperar \"NUNCA\") excedeu o tempo de 300 ms"));
    // The single match is from the earlier "Teste" run. The third step of this sequence would have
    // sent the same line a second time.
    EXPECT_EQ(peer->Log().filter("tcp line B91B95;E;1S;L;").size(), 1) << "nothing sent after the time-out";

    // The answer came during the pause, long before the wait began (its limit is shorter than the pause).
    const Outcome paused = Orvalis({"send", target, "--wait", "0.2", "--sequence", file, u"Grava\u00e7\u00e3o"_qs});
    EXPECT_EQ(paused.status, 0) << paused.err.toStdString();
    EXPECT_THAT(paused.err.toStdString(), HasSubstr("Sequ\u00eancia \"Grava\u00e7\u00e3o\" conclu\u00edda"));
    EXPECT_TRUE(peer->WaitLogged("tcp line B91B95;E;1S;D;"));

    // A bad file, an unknown name: nothing is sent, status 2.
    const int connections = peer->Log().filter("tcp connect").size();
    QFile broken(dir.filePath("quebrado.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"format\": \"orvalis-sequences\", \"version\": 1, \"sequences\": [{\"name\": ");
    broken.close();
    // In turn: a file cut off in the middle, a file that does not exist, a name the file does not
    // have, a file without a name, and --submac without a sequence.
    for (const QStringList& args :
         {QStringList{"--sequence", broken.fileName(), "Teste"},
          QStringList{"--sequence", dir.filePath("nenhum.json"), "Teste"}, QStringList{"--sequence", file, "Outra"},
          QStringList{"--sequence", file}, QStringList{"--submac", "B91B95", "L;ES;"}}) {
        const Outcome bad = Orvalis(QStringList{"send", target} + args);
        EXPECT_EQ(bad.status, 2) << args.join(' ').toStdString() << ": " << bad.err.toStdString();
        EXPECT_THAT(bad.err.toStdString(), HasSubstr("orvalis send: "));
    }
    EXPECT_EQ(peer->Log().filter("tcp connect").size(), connections);

    // The connection fails: refused at once, or closed by the board during a wait.
    const Outcome refused = Orvalis({"send", "127.0.0.1:1", "--sequence", file, "Longa"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("Connection refused"));
    // Started as a separate process and not through the Orvalis helper, because the test has to
    // act while the command is still running.
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(ORVALIS_PROGRAM), {"send", target, "--sequence", file, "Longa"});
    // Once the command line has arrived, the sequence is on its way into the long wait, and
    // closing the connection hits that step.
    ASSERT_TRUE(peer->WaitLogged("tcp line B91B95;L;TE;"));
    ASSERT_TRUE(peer->Command("close"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000));
    // The wait step allows 20 s, so an end before 15 s can only come from the lost connection.
    EXPECT_LT(clock.elapsed(), 15000) << "ended by the loss, not by the wait's limit";
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_THAT(QString::fromUtf8(process.readAllStandardError()).toStdString(), HasSubstr("conex\u00e3o perdida"));
}

// The reason is the system's own text, and the failure has status 1 because the command line
// itself was correct.
TEST_F(OrvalisEndToEnd, SendGivesTheSystemsMessageWhenNoOneListens) {
    const Outcome run = Orvalis({"send", "127.0.0.1:1", "X"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err.toStdString(), HasSubstr("Connection refused"));
}

// A board that resets the connection has not closed it: the reset is a
// receive error, with the system's text, and the status says it failed.
TEST_F(OrvalisEndToEnd, SendReportsAResetByTheBoardAsAReceiveError) {
    // The command waits up to 20 s, which leaves ample time for the reset to arrive in the middle
    // of it.
    StartPeer();
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(ORVALIS_PROGRAM),
                  {"send", "127.0.0.1:" + QString::number(peer->tcpPort), "--wait", "20", "B91B95;L;ES;"});
    // The line must have arrived before the reset is ordered, otherwise the failure would be one
    // of connecting and not of receiving.
    ASSERT_TRUE(peer->WaitLogged("tcp line B91B95;L;ES;"));
    ASSERT_TRUE(peer->Command("reset"));
    // The event loop of the waits above may have seen the end already.
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000))
        << "still waiting after the reset";
    EXPECT_LT(clock.elapsed(), 15000);
    // Tells an orderly exit from a crash: exitCode has no useful meaning for a process that a
    // signal ended.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = QString::fromUtf8(process.readAllStandardError()).toStdString();
    EXPECT_THAT(err, HasSubstr("orvalis send: cannot receive: "));
    // An orderly close by the board has its own wording, and the two must not be confused.
    EXPECT_THAT(err, ::testing::Not(HasSubstr("closed the connection")));
}

// Boards answer to one fixed port, so a command cannot work while another program holds it. The
// message has to name the port and the likely holder.
TEST_F(OrvalisEndToEnd, APortHeldByAnotherProgramIsNamed) {
    StartPeer();
    // Keeps the port bound for the rest of the test, until the object goes out of scope.
    orvalis::config::testsupport::UdpPeer holder(49401);
    for (const QStringList& args :
         {QStringList{"discover"}, QStringList{"set", "00:1A:2B:00:00:01", "--ip", "1.2.3.4"}}) {
        const Outcome run = Orvalis(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err.toStdString(), HasSubstr("UDP port 49401 is already in use"));
        EXPECT_THAT(run.err.toStdString(), HasSubstr("OrvalisConfig"));
    }
    // The port is taken before anything is sent. In the other order a write could go out with no
    // way to see its result.
    EXPECT_TRUE(Received(*peer).isEmpty());
}

// Help that was asked for is output, with status 0 and an empty standard error. Wrong usage is the
// reverse: status 2, nothing on standard output and a message on standard error.
TEST(OrvalisHelp, EveryCommandExplainsItselfOnStandardOutput) {
    for (const char* command : {"discover", "show", "set", "restart", "factory", "apply", "send"}) {
        const Outcome run = Orvalis({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_TRUE(run.out.startsWith(QString("Usage: orvalis ") + command)) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << command;
        const Outcome top = Orvalis({"--help"});
        // The two blanks before the name and the one after it match an entry of the command list,
        // not a mention in running text.
        EXPECT_THAT(top.out.toStdString(), HasSubstr(std::string("  ") + command + " "));
    }
    const Outcome version = Orvalis({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out.toStdString(), ::testing::MatchesRegex("orvalis [0-9]+\\.[0-9]+\\.[0-9]+\n"));
    // The completions the build installs: hidden from the help, one shell at a time.
    EXPECT_THAT(Orvalis({"--help"}).out.toStdString(), ::testing::Not(HasSubstr("completions")));
    for (const char* shell : {"bash", "zsh", "fish"}) {
        const Outcome run = Orvalis({"--completions", shell});
        EXPECT_EQ(run.status, 0) << shell;
        EXPECT_THAT(run.out.toStdString(), HasSubstr("made from its command table")) << shell;
    }
    // No command, an unknown command, an unknown option, an option without its value, and a value
    // outside the known shells.
    for (const QStringList& bad : {QStringList{}, QStringList{"frobnicate"}, QStringList{"discover", "--colour"},
                                   QStringList{"--completions"}, QStringList{"--completions", "tcsh"}}) {
        const Outcome run = Orvalis(bad);
        EXPECT_EQ(run.status, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
}

}  // namespace

namespace {

// ------------------------------------------- the forms scripts use

QJsonDocument Json(const Outcome& run) {
    // Parses the raw bytes, so wrong encoding is caught too. A parse error is recorded but not
    // fatal; the caller then finds an empty document and its own checks fail with more detail.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.outBytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc;
}

// One command line with what it must give. The checks are functions because each form needs a look
// at something else.
struct Form {
    const char* name;
    QStringList args;
    QByteArray input;  // standard input; none when empty
    int status;
    // Called after the status was compared. A fatal check inside returns from this function only,
    // so the forms after it still run.
    std::function<void(const Outcome&)> check;
};

// The forms share one peer and run in the order listed, and some depend on it: the first set
// changes the timeout from 5 to 7, and the next one expects 7 as the old value. A form inserted
// between them must leave that board's timeout alone.
TEST_F(OrvalisEndToEnd, EveryFormGivesItsOutputAndStatus) {
    StartPeer();
    const QString console = "127.0.0.1:" + QString::number(peer->tcpPort);
    const std::vector<Form> forms{
        {"discover json, short options",
         {"discover", "-w", "0.5", "-f", "json"},
         {},
         0,
         [](const Outcome& run) {
             const QJsonArray boards = Json(run).array();
             ASSERT_EQ(boards.size(), 3);
             EXPECT_TRUE(boards[1].toObject()["dhcp"].isBool());
             EXPECT_TRUE(boards[0].toObject()["inactivity"].isDouble());
         }},
        {"discover csv: the JSON keys, no byte order mark",
         {"discover", "--wait", "0.5", "--format", "csv"},
         {},
         0,
         [](const Outcome& run) {
             // A carriage return would end up inside the last cell for tools that split at LF.
             EXPECT_FALSE(run.out.contains('\r')) << "lines end in LF";
             const QStringList lines = run.out.split("\n", Qt::SkipEmptyParts);
             ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
             EXPECT_TRUE(lines[0].startsWith("mac,ip,mask,gateway,port,mode,remote_ip,remote_port,dhcp,inactivity,"))
                 << lines[0].toStdString();
             EXPECT_TRUE(
                 lines[2].startsWith("00:1A:2B:00:00:02,192.168.0.12,255.255.255.0,192.168.0.1,2051,client,"
                                     "192.168.0.5,9000,true,"))
                 << lines[2].toStdString();
             EXPECT_FALSE(run.outBytes.startsWith("\xEF\xBB\xBF"));
         }},
        {"the old --timeout of discover",
         {"discover", "--timeout", "0.3", "-q"},
         {},
         0,
         [](const Outcome& run) {
             // Four lines are the header and three boards. The quiet option takes away the count
             // on standard error but not the data.
             EXPECT_EQ(run.out.count('\n'), 4);
             EXPECT_TRUE(run.err.isEmpty()) << "-q: no note";
         }},
        {"-v: each datagram on standard error",
         {"discover", "-w", "0.3", "-v"},
         {},
         0,
         [](const Outcome& run) {
             EXPECT_THAT(run.err.toStdString(), HasSubstr("sent 5 bytes on every adapter: 4b542d584c\n"));
             // Each answer is 65 bytes and is shown as 130 digits. The sender's port is left open.
             EXPECT_EQ(
                 run.err.count(QRegularExpression("received 65 bytes from 127\\.0\\.0\\.1:\\d+: [0-9a-f]{130}\n")), 3)
                 << run.err.toStdString();
         }},
        {"show json, MAC with dashes",
         {"show", "00-1a-2b-00-00-03", "-f", "json"},
         {},
         0,
         [](const Outcome& run) {
             const QJsonObject board = Json(run).object();
             EXPECT_EQ(board["mac"].toString(), "00:1A:2B:00:00:03");
             EXPECT_EQ(board["port"].toInt(), 502);
             EXPECT_EQ(board.keys().size(), 23) << "20 keys, the former timeout, format and version";
             EXPECT_EQ(board["format"].toString(), "orvalis-board");
             EXPECT_EQ(board["version"].toInt(), 1);
             // Compares with an empty text on purpose: a missing key would be undefined, which is
             // not equal to it.
             EXPECT_EQ(board["name"], QJsonValue("")) << "the address book names no board here";
         }},
        {"show, MAC as twelve digits",
         {"show", "001a2b000003", "--wait", "1"},
         {},
         0,
         [](const Outcome& run) { EXPECT_THAT(run.out.toStdString(), HasSubstr("mac: 00:1A:2B:00:00:03\n")); }},
        {"restart json",
         {"restart", "00:1A:2B:00:00:01", "-f", "json"},
         {},
         0,
         [](const Outcome& run) {
             // The order has no answer to verify, so the result tells that it was sent and claims
             // nothing more.
             const QJsonObject result = Json(run).object();
             EXPECT_EQ(result["mac"].toString(), "00:1A:2B:00:00:01");
             EXPECT_EQ(result["order"].toString(), "RESET");
             EXPECT_EQ(result["sent"].toBool(), true);
             EXPECT_EQ(result["format"].toString(), "orvalis-order");
             EXPECT_EQ(result["version"].toInt(), 1);
         }},
        {"set --inactivity, json",
         {"set", "00:1A:2B:00:00:02", "--inactivity", "7", "-f", "json"},
         {},
         0,
         [](const Outcome& run) {
             const QJsonArray results = Json(run).array();
             // set gives an array even for one board, the same form apply uses for many.
             ASSERT_EQ(results.size(), 1);
             const QJsonObject r = results[0].toObject();
             EXPECT_EQ(r["mac"].toString(), "00:1A:2B:00:00:02");
             EXPECT_EQ(r["found"].toBool(), true);
             EXPECT_EQ(r["changed"].toString(), "inactivity 5 -> 7");
             EXPECT_EQ(r["verified"].toBool(), true);
         }},
        {"set --timeout, the old name",
         {"set", "00:1A:2B:00:00:02", "--timeout", "8"},
         {},
         0,
         [](const Outcome& run) {
             // The old option name still works, while the report uses the new one. The value 7 was
             // left by the form before.
             EXPECT_THAT(run.out.toStdString(), ::testing::ContainsRegex("00:1A:2B:00:00:02 +inactivity 7 -> 8 +yes"));
         }},
        {"apply - : semicolons on standard input, dry run as json",
         {"apply", "-", "-n", "-f", "json"},
         "mac;ip;inactivity\r\n00-1A-2B-00-00-01;192.168.0.77;\r\n001A2B000009;;3\r\n",
         1,
         [](const Outcome& run) {
             const QJsonArray results = Json(run).array();
             ASSERT_EQ(results.size(), 2);
             const QJsonObject r = results[0].toObject();
             // The old address is still .11, as nothing above wrote to this field. The empty
             // timeout cell adds no change.
             EXPECT_EQ(r["changed"].toString(), "ip 192.168.0.11 -> 192.168.0.77");
             EXPECT_TRUE(r["write"].toString().startsWith("4b542d5844")) << r["write"].toString().toStdString();
             EXPECT_EQ(results[1].toObject()["found"].toBool(), false);
             // isNull is true for an explicit null only. A missing key would be undefined and fail
             // here, so scripts can rely on the key being present.
             EXPECT_TRUE(results[1].toObject()["write"].isNull());
         }},
        {"apply /dev/zero: refused in one line",
         {"apply", "/dev/zero"},
         {},
         2,
         [](const Outcome& run) {
             // The device delivers zeros without end, so the reader has to stop at its limit
             // instead of looking for the end of the file or asking for a size.
             EXPECT_EQ(run.err, "orvalis apply: /dev/zero: more than 16 MiB; refused\n");
             EXPECT_TRUE(run.out.isEmpty());
         }},
        {"an unknown format",
         {"discover", "-f", "xml"},
         {},
         2,
         [](const Outcome& run) {
             EXPECT_THAT(run.err.toStdString(), HasSubstr("'xml' is not a format (table, csv, json, jsonl or export)"));
         }},
        {"send - : the lines of standard input, as json",
         {"send", console, "-", "-w", "0.3", "-f", "json"},
         "B91B95;E;1S;L;\nB91B95;L;ES;\n",
         0,
         [](const Outcome& run) {
             const QJsonArray lines = Json(run).array();
             // Two lines in, two answers out: each input line is sent on its own.
             ASSERT_EQ(lines.size(), 2);
             EXPECT_EQ(lines[0].toObject()["line"].toString(), "B91B95;1S;1;");
             EXPECT_THAT(lines[1].toObject()["time"].toString().toStdString(),
                         ::testing::MatchesRegex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9][0-9][0-9]"));
         }},
    };
    for (const Form& form : forms) {
        // Names the form in the report of any check that fails within this pass.
        SCOPED_TRACE(form.name);
        // A form without input passes no pointer at all, which is not the same as an empty
        // standard input.
        const Outcome run = Orvalis(form.args, 30000, form.input.isEmpty() ? nullptr : &form.input);
        EXPECT_EQ(run.status, form.status) << run.err.toStdString();
        form.check(run);
    }
    // Checked after the last form, so a write from the dry run or from any other form would raise
    // the count.
    EXPECT_EQ(Received(*peer).filter(QRegularExpression("^4b542d5844")).size(), 2) << "the two sets; no dry-run write";
}

TEST(OrvalisHelp, EveryLineFitsEightyColumnsAndNamesTheShortForms) {
    // The order matters below: index 0 is the general help, 1 is discover and 3 is set.
    QStringList texts{Orvalis({"--help"}).out};
    for (const char* command : {"discover", "show", "set", "restart", "factory", "apply", "send"})
        texts << Orvalis({command, "--help"}).out;
    for (const QString& text : texts)
        for (const QString& line : text.split('\n')) EXPECT_LE(line.size(), 80) << line.toStdString();
    const QString discover = texts[1];
    for (const char* form : {"-w, --wait S", "-e, --expect N", "-f, --format FORMAT", "-a, --adapter NAME",
                             "-r, --repeat N", "-q, --quiet", "-v, --verbose", "-h, --help"})
        EXPECT_TRUE(discover.contains(form)) << form;
    EXPECT_TRUE(texts[3].contains("--inactivity MIN")) << "set";
    EXPECT_FALSE(texts[3].contains("--timeout")) << "the former name is accepted, not offered";
}

// The argument holds a line feed and an escape sequence. Printed as they are, they would split the
// message and clear the terminal, so the message shows them as \n and \x1B and stays on one line.
TEST(OrvalisErrors, ShowTextFromTheCommandLineEscaped) {
    const Outcome run = Orvalis({"show", "00:1A:2B:00:00:01\n\x1b[2J"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_THAT(run.err.toStdString(), HasSubstr("'00:1A:2B:00:00:01\\n\\x1B[2J' is not a MAC address"));
}

// Each answer is delayed by 700 ms, which makes it visible whether a command ends with the answer
// it needs or with its wait.
TEST_F(OrvalisEndToEnd, ExpectEndsAtTheLastExpectedAnswer) {
    StartPeer(kBoards, {"--delay-ms", "700"});
    const Outcome enough = Orvalis({"discover", "--expect", "3", "--wait", "5", "-f", "json"});
    EXPECT_EQ(enough.status, 0) << enough.err.toStdString();
    EXPECT_EQ(Json(enough).array().size(), 3);
    EXPECT_GE(enough.ms, 700);
    // The wait allows 5 s; ending within 1.2 s shows that the third answer finished it.
    EXPECT_LT(enough.ms, 700 + 500) << "ends when the third board answered";

    // With three boards the fourth answer cannot come, so the command uses its full 1.5 s and
    // fails, yet it still prints what it has: the header and three rows.
    const Outcome fewer = Orvalis({"discover", "-e", "4", "-w", "1.5"});
    EXPECT_EQ(fewer.status, 1);
    EXPECT_EQ(fewer.out.count('\n'), 4) << "the boards that did answer";
    EXPECT_THAT(fewer.err.toStdString(), HasSubstr("expected 4, 3 answered"));
    EXPECT_GE(fewer.ms, 1500);

    // show needs just one board, so it ends on that answer without being given --expect.
    const Outcome show = Orvalis({"show", "00:1A:2B:00:00:02", "--wait", "5"});
    EXPECT_EQ(show.status, 0);
    EXPECT_LT(show.ms, 700 + 500) << "show ends when the board answered";
}

// Output is buffered, so a failed write may show only when it is flushed at the end. A script must
// still learn that its data is incomplete, through the status.
TEST_F(OrvalisEndToEnd, AFailedWriteToStandardOutputIsExitStatusOne) {
    StartPeer();
    QProcess full;
    // On Linux each write to this device fails with "No space left on device".
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(ORVALIS_PROGRAM), {"discover", "-w", "0.3"});
    ASSERT_TRUE(full.waitForFinished(10000));
    EXPECT_EQ(full.exitCode(), 1);
    // Exact text: the normal count first, then one line for the failure, with nothing repeated.
    EXPECT_EQ(
        QString::fromUtf8(full.readAllStandardError()),
        "orvalis discover: 3 boards answered\norvalis: cannot write to standard output: No space left on device\n");

    // A reader that has gone: the write fails with a message, no signal ends it.
    QProcess pipe;
    // The program's path is handed to bash as $0, and true exits without reading. With pipefail
    // the pipeline takes the status of the failing program, since true itself succeeds.
    pipe.start(QStringLiteral("bash"), {"-c", "set -o pipefail; \"$0\" discover -w 0.3 -q | true", ORVALIS_PROGRAM});
    ASSERT_TRUE(pipe.waitForFinished(10000));
    // A process ended by SIGPIPE would show as 141 (128 + 13) in bash, so 1 means the program
    // handled the error itself.
    EXPECT_EQ(pipe.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(pipe.readAllStandardError()),
              "orvalis: cannot write to standard output: Broken pipe\n");
}

TEST_F(OrvalisEndToEnd, ControlCharactersFromABoardAreShownEscaped) {
    // The peer's JSON parser turns the escapes into a real line feed and a real escape character,
    // and the board reports those bytes.
    StartPeer(R"([{"mac": "00:1A:2B:00:00:07", "harid": "A\nB\u001b[2J"}])");
    const Outcome show = Orvalis({"show", "00:1A:2B:00:00:07"});
    ASSERT_EQ(show.status, 0) << show.err.toStdString();
    // Twenty keys, twenty lines: the line feed in the code has not started a new one.
    EXPECT_EQ(show.out.count('\n'), 20) << "one line per key";
    EXPECT_THAT(show.out.toStdString(), HasSubstr("\nboard_code: A\\nB\\x1B[2J\n"));
    // JSON keeps the text as it is.
    const Outcome json = Orvalis({"show", "00:1A:2B:00:00:07", "-f", "json"});
    // JSON has its own escapes, so the parsed text must be the original. Escaping it for display
    // as well would change the data.
    EXPECT_EQ(Json(json).object()["board_code"].toString(), "A\nB\x1b[2J");
}

// One row is for a board that exists and 99,999 are for boards that do not, so the time is spent
// on reading and matching and not on the network.
TEST_F(OrvalisEndToEnd, AHundredThousandRowsInAFewSeconds) {
    StartPeer();
    QFile csv(dir.filePath("many.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The only board the peer has, on the first row, so its write is the single line expected in
    // the output.
    csv.write("mac,port\n00:1A:2B:00:00:01,2100\n");
    // Starts at 1 because the real board is already one of the hundred thousand. The number is
    // spread over the last three bytes to make each MAC different, and the port stays between 1000
    // and 60999, which is within the valid range.
    for (int k = 1; k < 100000; ++k)
        csv.write(QStringLiteral("02:00:00:%1,%2\n")
                      .arg(QStringLiteral("%1:%2:%3")
                               .arg((k >> 16) & 255, 2, 16, QChar('0'))
                               .arg((k >> 8) & 255, 2, 16, QChar('0'))
                               .arg(k & 255, 2, 16, QChar('0')))
                      .arg(1000 + k % 60000)
                      .toLatin1());
    csv.close();
    const Outcome run = Orvalis({"apply", csv.fileName(), "-n", "-q", "--find", "0.5"});
    EXPECT_EQ(run.status, 1) << "99,999 boards not found";
    // With -q not even the missing boards are listed; the status alone tells of them.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.left(300).toStdString();
    EXPECT_THAT(run.out.toStdString(), ::testing::StartsWith("00:1A:2B:00:00:01 4b542d5844"));
    EXPECT_EQ(run.out.count('\n'), 1);
    EXPECT_LT(run.ms, 5000);
}

}  // namespace

namespace {

// ------------------------------------------- as a script author meets it

// kBoards and one whose code a spreadsheet would take for a formula.
const QByteArray kWithFormula = R"([
  {"mac": "00:1A:2B:00:00:01", "ip": "192.168.0.11", "serial": 11, "harid": "Caf\u00e9 \"A\""},
  {"mac": "00:1A:2B:00:00:02", "ip": "192.168.0.12", "serial": 12, "mode": 1, "dhcp": 1,
   "remote_ip": "192.168.0.5", "remote_port": 9000, "firmware": 1203},
  {"mac": "00:1A:2B:00:00:03", "ip": "10.0.0.50", "mask": "255.0.0.0", "gateway": "10.0.0.1", "port": 502},
  {"mac": "00:1A:2B:00:00:04", "ip": "192.168.0.14", "harid": "=1+2"}
])";

// Covers how short options combine and what each output format promises. The boards include one
// whose code starts with "=", to tell the script format from the spreadsheet format. The forms
// only read or run dry, so they do not depend on one another.
TEST_F(OrvalisEndToEnd, ShortOptionsCombineAndFormatsSayWhatTheyAre) {
    StartPeer(kWithFormula);
    const QString console = "127.0.0.1:" + QString::number(peer->tcpPort);
    const std::vector<Form> forms{
        {"send --hex: each line's bytes beside its text, the ending too",
         {"send", console, "--hex", "-w", "0.3", "B91B95;L;ES;"},
         {},
         0,
         [](const Outcome& run) {
             // The first twelve characters are the time, HH:MM:SS.mmm. The bytes in brackets
             // include 0D 0A, the line ending that the text beside them does not show.
             EXPECT_THAT(run.out.toStdString(),
                         ::testing::MatchesRegex("[0-9:.]{12} B91B95;ES;[01]+;[01]+;  \\[42 39 31 42 39 35 3B 45 53 "
                                                 "3B( 3[01])+ 3B( 3[01])+ 3B 0D 0A\\]\n"));
         }},
        {"send --send-hex, as json with the bytes",
         {"send", console, "--send-hex", "42 39 31 42 39 35 3b4c3b45533b", "-w", "0.3", "-f", "json", "--hex"},
         {},
         0,
         [](const Outcome& run) {
             // The bytes may be written with or without blanks between them. They contain no line
             // ending, yet the board answers, so the ending is added here just as it is for a text
             // line.
             const QJsonArray lines = Json(run).array();
             ASSERT_EQ(lines.size(), 1);
             EXPECT_TRUE(lines[0].toObject()["line"].toString().startsWith("B91B95;ES;"));
             EXPECT_TRUE(lines[0].toObject()["hex"].toString().endsWith(" 3B 0D 0A"));
         }},
        {"send --send-hex with half a byte",
         {"send", console, "--send-hex", "42 3"},
         {},
         2,
         [](const Outcome& run) {
             // The digit 3 alone makes no byte. Filling it up to 03 or 30 would send something the
             // user did not write, so it is refused.
             EXPECT_THAT(run.err.toStdString(), HasSubstr("'42 3' is not bytes in hexadecimal"));
         }},
        {"discover --fields and --no-header",
         {"discover", "-w", "0.3", "-q", "--fields", "ip,mac", "--no-header"},
         {},
         0,
         [](const Outcome& run) {
             // The columns come in the order asked for, not in the table's usual one. Four lines
             // are four boards, without a heading.
             EXPECT_THAT(run.out.toStdString(), ::testing::StartsWith("192.168.0.11  00:1A:2B:00:00:01\n"));
             EXPECT_EQ(run.out.count('\n'), 4);
         }},
        {"discover csv --fields",
         {"discover", "-w", "0.3", "-q", "-f", "csv", "--fields", "mac,dhcp"},
         {},
         0,
         [](const Outcome& run) {
             // Without --no-header the first line holds the chosen keys.
             EXPECT_THAT(run.out.toStdString(), ::testing::StartsWith("mac,dhcp\n00:1A:2B:00:00:01,false\n"));
         }},
        {"--fields checked against the known keys",
         {"discover", "--fields", "mac,colour"},
         {},
         2,
         [](const Outcome& run) {
             // The message lists the valid names, so the user need not look them up.
             EXPECT_THAT(run.err.toStdString(), HasSubstr("'colour' is not a field (mac, ip, mask"));
         }},
        {"--fields with json",
         {"discover", "--fields", "mac", "-f", "json"},
         {},
         2,
         [](const Outcome& run) { EXPECT_THAT(run.err.toStdString(), HasSubstr("table and csv")); }},
        {"-f jsonl: one object a line, each saying what it is",
         {"discover", "-w", "0.3", "-f", "jsonl"},
         {},
         0,
         [](const Outcome& run) {
             // The last line break is trimmed first, as splitting would otherwise give an empty
             // fifth element.
             const QList<QByteArray> lines = run.outBytes.trimmed().split('\n');
             ASSERT_EQ(lines.size(), 4);
             for (const QByteArray& line : lines) {
                 const QJsonObject o = QJsonDocument::fromJson(line).object();
                 // Each line carries its own format and version because a reader may take the
                 // lines one at a time, with no enclosing document.
                 EXPECT_EQ(o["format"].toString(), "orvalis-board");
                 EXPECT_EQ(o["version"].toInt(), 1);
             }
         }},
        {"-qv: quiet and verbose at once",
         {"discover", "-qv", "-w", "0.3"},
         {},
         0,
         [](const Outcome& run) {
             // The two options do not cancel each other: quiet removes the closing count and
             // verbose adds the datagrams.
             EXPECT_THAT(run.err.toStdString(), HasSubstr("sent 5 bytes on every adapter"));
             EXPECT_THAT(run.err.toStdString(), ::testing::Not(HasSubstr("boards answered")));
             EXPECT_EQ(run.out.count('\n'), 5);
         }},
        {"-e2 -w5: values attached to their letters",
         {"discover", "-e2", "-w5", "-fjson"},
         {},
         0,
         [](const Outcome& run) {
             // At least two and not exactly two, since answers that arrive close together may be
             // taken in before the command ends.
             EXPECT_GE(Json(run).array().size(), 2);
             EXPECT_LT(run.ms, 2000) << "ended by -e2, not by -w5";
         }},
        {"-qnfjson: flags, then one that takes the rest as its value",
         {"apply", "-", "-qnfjson"},
         "mac,port\n00:1A:2B:00:00:01,2100\n",
         0,
         [](const Outcome& run) {
             // In the group q and n are plain flags, and f takes the rest, json, as its value. Any
             // option letters after f would be read as part of the format.
             EXPECT_EQ(Json(run).array().size(), 1);
             EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
         }},
        {"an unknown letter among known ones",
         {"discover", "-qx"},
         {},
         2,
         [](const Outcome& run) {
             // The message names the one wrong letter, not the group, and nothing has run by then.
             EXPECT_THAT(run.err.toStdString(), HasSubstr("'x'"));
             EXPECT_TRUE(run.out.isEmpty());
         }},
        {"--adapter lo, the name the ADAPTER column prints",
         {"discover", "--adapter", "lo", "-w", "0.3", "-q"},
         {},
         0,
         [](const Outcome& run) {
             // Leaves out the header line, which ends in the heading and not in the adapter.
             const QStringList rows = run.out.split('\n', Qt::SkipEmptyParts).mid(1);
             ASSERT_EQ(rows.size(), 4) << run.out.toStdString();
             for (const QString& row : rows) EXPECT_TRUE(row.endsWith(" lo")) << row.toStdString();
         }},
        {"-alo",
         {"discover", "-alo", "-w0.3", "-fjson"},
         {},
         0,
         [](const Outcome& run) { EXPECT_EQ(Json(run).array().size(), 4); }},
        {"-f csv: LF, no byte order mark, cells as they are",
         {"discover", "-w", "0.3", "-f", "csv"},
         {},
         0,
         [](const Outcome& run) {
             EXPECT_FALSE(run.outBytes.contains('\r'));
             EXPECT_FALSE(run.outBytes.startsWith("\xEF\xBB\xBF"));
             // The header and four boards.
             EXPECT_EQ(run.outBytes.count('\n'), 5);
             EXPECT_TRUE(run.outBytes.contains(",=1+2,")) << run.out.toStdString();
             // The code Café "A" comes out in quotes, with the inner ones doubled, and in UTF-8.
             EXPECT_TRUE(run.outBytes.contains(",\"Caf\xC3\xA9 \"\"A\"\"\",")) << "RFC 4180 quoting";
         }},
        {"-f export: CR LF, byte order mark, formula guard",
         {"discover", "-w", "0.3", "-f", "export"},
         {},
         0,
         [](const Outcome& run) {
             EXPECT_TRUE(run.outBytes.startsWith("\xEF\xBB\xBF"));
             EXPECT_EQ(run.outBytes.count("\r\n"), 5);
             // Equal counts for CR LF and for LF alone mean that no line ends in a bare LF.
             EXPECT_EQ(run.outBytes.count('\n'), 5) << "every line ends in CR LF";
             EXPECT_TRUE(run.outBytes.contains(",'=1+2,")) << run.out.toStdString();
         }},
        {"the dotted MAC form",
         {"show", "001a.2b00.0003", "-fjson"},
         {},
         0,
         [](const Outcome& run) { EXPECT_EQ(Json(run).object()["mac"].toString(), "00:1A:2B:00:00:03"); }},
        {"a dotted MAC with groups misplaced",
         {"show", "001a2.b00.0003"},
         {},
         2,
         [](const Outcome& run) { EXPECT_THAT(run.err.toStdString(), HasSubstr("is not a MAC address")); }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // An empty input passes no pointer, so only the forms that read "-" get a standard input.
        const Outcome run = Orvalis(form.args, 30000, form.input.isEmpty() ? nullptr : &form.input);
        EXPECT_EQ(run.status, form.status) << run.err.toStdString();
        form.check(run);
    }
}

// With no board at all, -w bounds each command, however many waits it has
// inside (the find and the verification of set, the repeated requests...).
TEST_F(OrvalisEndToEnd, WaitBoundsTheWholeCommand) {
    // A command line, its standard input if it reads one, and the time after which it must have
    // given up.
    struct Bound {
        QStringList args;
        QByteArray input;
        qint64 limitMs;
    };
    // The entry with --wait 1 and --find 5 shows which one rules: the longer search limit does not
    // stretch the whole command. The commands that would search and then verify are here because
    // adding up two waits would overrun the limit.
    const std::vector<Bound> bounds{
        {{"discover", "-w", "1"}, {}, 1000},
        {{"discover", "-w", "1", "-r", "4"}, {}, 1000},
        {{"discover", "-e", "3", "-w", "0.7"}, {}, 700},
        {{"show", "00:1A:2B:00:00:09", "-w", "1"}, {}, 1000},
        {{"restart", "00:1A:2B:00:00:09", "-w", "1"}, {}, 1000},
        {{"factory", "00:1A:2B:00:00:09", "--yes", "-w", "1"}, {}, 1000},
        {{"set", "00:1A:2B:00:00:09", "--port", "3001", "--wait", "1"}, {}, 1000},
        {{"set", "00:1A:2B:00:00:09", "--port", "3001", "--wait", "1", "--find", "5"}, {}, 1000},
        {{"apply", "-", "-w", "1"}, "mac,port\n00:1A:2B:00:00:09,3001\n", 1000},
        {{"apply", "-", "-n", "-w", "0.6"}, "mac,port\n00:1A:2B:00:00:09,3001\n", 600},
        // A search by address of 4,094 hosts (about 2 s paced) and the orders
        // that search first: nothing inside the namespace answers them.
        {{"discover", "--to", "10.77.0.0/20", "-w", "1"}, {}, 1000},
        {{"restart", "00:1A:2B:00:00:09", "--to", "10.77.0.0/20", "-w", "1"}, {}, 1000},
        {{"set", "00:1A:2B:00:00:09", "--port", "3001", "--to", "10.77.0.0/20", "--wait", "1"}, {}, 1000},
        // No route answers 10.9.9.9 inside the namespace: the connection's wait.
        {{"send", "10.9.9.9", "X", "-w", "1"}, {}, 1000},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.args.join(' ').toStdString());
        const Outcome run = Orvalis(b.args, 30000, b.input.isEmpty() ? nullptr : &b.input);
        // Status 1 and not 2: these command lines are correct, only nothing answered.
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        // Both edges count. Ending early could miss a slow board, and ending late breaks the
        // promise of -w. The 50 ms and 300 ms allow for timer rounding and for process start.
        EXPECT_GE(run.ms, b.limitMs - 50);
        EXPECT_LE(run.ms, b.limitMs + 300);
    }
}

TEST_F(OrvalisEndToEnd, AFailedSequenceWaitEndsAtOnce) {
    StartPeer();
    const QString file = dir.filePath("sequencias.json");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSequences);
    f.close();
    // "Sem resposta" waits 300 ms for an answer that never comes; the
    // default second of silence after it is not waited.
    const Outcome late = Orvalis(
        {"send", "127.0.0.1:" + QString::number(peer->tcpPort), "--sequence", file, "Sem resposta"});
    EXPECT_EQ(late.status, 1) << late.err.toStdString();
    EXPECT_GE(late.ms, 300);
    // Half a second is well under 300 ms plus the default second, so an added wait for silence
    // would be noticed.
    EXPECT_LE(late.ms, 300 + 200);
}

// The system's reason after a colon, on one line.
TEST(OrvalisErrors, ASocketErrorIsOneLineWithTheSystemsReason) {
    QProcess process;
    // A copy of the present environment with one entry added. Setting only the new entry would
    // replace everything, PATH included.
    auto env = QProcessEnvironment::systemEnvironment();
    // Asks the namespace script for a network without a route, which makes the first send fail.
    env.insert("NETNS_NO_ROUTE", "1");
    process.setProcessEnvironment(env);
    // Goes through the script directly, so this test gets its own namespace with that setting.
    process.start(QStringLiteral(ORVALIS_NETNS), {QStringLiteral(ORVALIS_PROGRAM), "discover", "-w", "0.3"});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    // The exact text shows that the error is reported once, with the command in front.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
              "orvalis discover: cannot send: Network is unreachable\n");
}

}  // namespace

namespace {

// ------------------------------------------- discover --watch

// A process whose standard output is read a line at a time as it comes.
class Lines {
public:
    // Keeps a reference, so the process has to outlive this object. It also takes over standard
    // output: anything else that reads it would leave gaps here.
    explicit Lines(QProcess& process) : process_(process) {}
    // The next line within limitMs; empty when none came.
    QByteArray Next(int limitMs = 10000) {
        // Runs the event loop while waiting, which QProcess needs to receive output and to notice
        // the end. An exit ends the wait as well, so a process that died does not cost the full
        // limit.
        QTest::qWaitFor(
            [&] {
                buffer_ += process_.readAllStandardOutput();
                return buffer_.contains('\n') || process_.state() == QProcess::NotRunning;
            },
            limitMs);
        // Picks up what came in after the last look inside the loop, such as output written just
        // before the exit.
        buffer_ += process_.readAllStandardOutput();
        const qsizetype end = buffer_.indexOf('\n');
        // A piece without a line break stays in the buffer and is completed by a later call.
        if (end < 0) return {};
        const QByteArray line = buffer_.left(end);
        // Removes the line with its break. Lines that arrived together with it remain for the next
        // calls, so none is lost.
        buffer_.remove(0, end + 1);
        return line;
    }
    // "event MAC" of the next line, a JSON object of the watch.
    QString NextEvent(QJsonObject* object = nullptr) {
        // If no line came, the object is empty and the result is a single blank, which matches no
        // expected event; a time-out therefore shows as a failed comparison.
        const QJsonObject o = QJsonDocument::fromJson(Next()).object();
        if (object) *object = o;
        return o["event"].toString() + " " + o["mac"].toString();
    }

private:
    QProcess& process_;
    QByteArray buffer_;
};

class OrvalisWatch : public ::testing::Test {
protected:
    // Starts the simulator with two boards, and a restart silence of 1500 ms that is long enough
    // for a watch with short intervals to notice.
    void SetUp() override {
        simulator.start(QStringLiteral(ORVALIS_SIMULATOR),
                        {"--boards", "2", "--restart-silence", "1500", "--console-port", "0", "--quiet"});
        // Lives only for this function, so whatever it had buffered beyond the "ready" line is
        // dropped with it.
        Lines out(simulator);
        // A fatal failure in SetUp keeps the test body from running against a simulator that is
        // not there.
        ASSERT_TRUE(out.Next(10000).startsWith("ready")) << "the simulator did not start";
    }
    void TearDown() override {
        // Killing alone returns at once. Waiting for the end makes sure the ports are free and the
        // process is gone before its QProcess is destroyed.
        simulator.kill();
        simulator.waitForFinished();
    }
    QProcess simulator;
};

const QString kFirst = "00:1A:2B:B9:1B:95";
const QString kSecond = "00:1A:2B:3C:4D:02";

// Walks through the life of a watch in a fixed order: both boards appear, one restarts and comes
// back, the other gets a new address, then Ctrl+C. Each step waits for its event before the next
// is triggered, so the order of events is certain.
TEST_F(OrvalisWatch, TellsEachBoardThatAppearsChangesOrGoesSilentAsItHappens) {
    // The write that `orvalis set 00:1A:2B:B9:1B:95 --ip 192.168.0.171` sends,
    // taken before the watch holds the reply port; another program sends it
    // while the watch runs.
    const QByteArray change = "mac,ip\n00:1A:2B:B9:1B:95,192.168.0.171\n";
    // A dry run prints the complete write without sending it, which gives the exact bytes to
    // replay later.
    const Outcome dry = Orvalis({"apply", "-", "--dry-run", "-q", "-w", "2"}, 30000, &change);
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    // Takes what follows the MAC in the printed line and turns the digits back into bytes.
    const QByteArray write = QByteArray::fromHex(dry.out.section(' ', 1).trimmed().toLatin1());
    ASSERT_EQ(write.size(), 65);

    QProcess watch;
    watch.start(QStringLiteral(ORVALIS_PROGRAM), {"discover", "--watch", "--interval", "0.3", "-f", "jsonl"});
    Lines events(watch);
    QJsonObject first;
    EXPECT_EQ(events.NextEvent(&first), "appeared " + kFirst);
    EXPECT_EQ(first["format"].toString(), "orvalis-watch");
    EXPECT_EQ(first["version"].toInt(), 1);
    EXPECT_EQ(first["ip"].toString(), "192.168.0.101");
    EXPECT_FALSE(first["time"].toString().isEmpty());
    // The search finds both boards, and the events come one line each in this order.
    EXPECT_EQ(events.NextEvent(), "appeared " + kSecond);

    // The second board restarted: silent for 1.5 s, more than two searches.
    orvalis::config::testsupport::UdpPeer other;
    // The restart order is RESET and the six raw bytes of the MAC. At an interval of 0.3 s, the
    // silence of 1.5 s spans about five searches, and two missed ones are enough.
    other.SendTo(49400, QByteArray("RESET" + QByteArray::fromHex("001A2B3C4D02")).toStdString());
    EXPECT_EQ(events.NextEvent(), "silent " + kSecond);
    EXPECT_EQ(events.NextEvent(), "appeared " + kSecond);

    // Sent from outside, so the watch learns of the change only from the board's next answer and
    // not from its own doing.
    other.SendTo(49400, write.toStdString());
    QJsonObject changed;
    EXPECT_EQ(events.NextEvent(&changed), "changed " + kFirst);
    EXPECT_EQ(changed["change"].toString(), "ip 192.168.0.101 -> 192.168.0.171");
    // The event carries the new record besides the description of the change.
    EXPECT_EQ(changed["ip"].toString(), "192.168.0.171");

    // Ctrl+C ends it, as a success.
    ASSERT_EQ(::kill(static_cast<pid_t>(watch.processId()), SIGINT), 0);
    ASSERT_TRUE(watch.waitForFinished(5000));
    // NormalExit shows that the program handled the signal. Left to its default action, SIGINT
    // would end it as a crash in QProcess's terms.
    EXPECT_EQ(watch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watch.exitCode(), 0);
}

TEST_F(OrvalisWatch, AReaderThatHasGoneEndsItAsASuccess) {
    // Both boards appear at once, after which nothing changes: the watch
    // sees by itself that head has gone.
    for (const char* format : {"table", "jsonl"}) {
        // Runs through bash for the pipe: with pipefail a status of 0 means that the watch itself
        // ended well, not only head.
        QProcess pipe;
        QElapsedTimer clock;
        clock.start();
        pipe.start(
            QStringLiteral("bash"),
            {"-c", "set -o pipefail; \"$0\" discover --watch --interval 0.3 -f $1 | head -2", ORVALIS_PROGRAM, format});
        ASSERT_TRUE(pipe.waitForFinished(10000)) << format;
        EXPECT_EQ(pipe.exitCode(), 0) << format << ": " << pipe.readAllStandardError().toStdString();
        // head passes on two lines, one for each board that appeared.
        EXPECT_EQ(pipe.readAllStandardOutput().count('\n'), 2) << format;
        EXPECT_TRUE(pipe.readAllStandardError().isEmpty()) << format;
        // With no further event there is no write that could fail, so the watch has to look at the
        // pipe itself; otherwise it would run until the 10 s limit above.
        EXPECT_LT(clock.elapsed(), 3000) << format;
    }
}

}  // namespace

namespace {

// A line with a control byte and a Windows-1252 letter: --hex shows both.
TEST_F(OrvalisEndToEnd, SendHexShowsControlAndWindows1252Bytes) {
    StartPeer();
    QProcess send;
    send.start(QStringLiteral(ORVALIS_PROGRAM),
               {"send", "127.0.0.1:" + QString::number(peer->tcpPort), "--hex", "-w", "1", "B91B95;L;ES;"});
    // The connection is known to be open once this line has arrived; only then can the peer send
    // something unasked.
    ASSERT_TRUE(peer->WaitLogged("tcp line B91B95;L;ES;"));
    // The peer is given the letter in UTF-8 and sends it to the program as the single byte E9.
    ASSERT_TRUE(peer->Command("unsolicited A\x01\xC3\xA9"));  // A, 01, é (E9 in Windows-1252)
    ASSERT_TRUE(send.waitForFinished(10000));
    EXPECT_EQ(send.exitCode(), 0);
    const QString out = QString::fromUtf8(send.readAllStandardOutput());
    // The text part shows the control byte as \x01 and the letter decoded, while the brackets show
    // the bytes as received: 41 01 E9 and the line ending.
    EXPECT_TRUE(out.contains(QString::fromUtf8(" A\\x01\xC3\xA9  [41 01 E9 0D 0A]\n"))) << out.toStdString();
}

}  // namespace
