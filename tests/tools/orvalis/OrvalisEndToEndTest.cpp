// The orvalis program as a process, on the protocol's own ports, against the
// board peer; each case runs in a private network namespace of its own
// (scripts/netns), loopback its only adapter.

#include <functional>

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
    QStringList udp;
    for (const QString& line : peer.Log())
        if (line.startsWith("udp ")) udp << line.section(' ', 2);
    return udp;
}

// Proves that nothing reached the peer before now: a discovery sent now is
// the first datagram in its log (loopback keeps the order).
void ExpectNothingWasSent(const BoardPeer& peer) {
    const Outcome probe = Orvalis({"discover", "--timeout", "0.3"});
    EXPECT_EQ(probe.status, 0) << probe.err.toStdString();
    const QStringList udp = Received(peer);
    ASSERT_FALSE(udp.isEmpty());
    EXPECT_EQ(udp.front(), "4b542d584c") << udp.join(' ').toStdString();
}

class OrvalisEndToEnd : public ::testing::Test {
protected:
    void StartPeer(const QByteArray& boards = kBoards, QStringList args = {}) {
        peer = std::make_unique<BoardPeer>(boards, args + QStringList{"--tcp-port", "0"});
        ASSERT_TRUE(peer->WaitReady());
    }
    // The board's row of a JSON discovery.
    QJsonObject Board(const QString& mac) {
        const Outcome run = Orvalis({"discover", "--timeout", "0.3", "--format", "json"});
        for (const auto& v : QJsonDocument::fromJson(run.out.toUtf8()).array())
            if (v.toObject()["mac"].toString() == mac) return v.toObject();
        return {};
    }
    std::unique_ptr<BoardPeer> peer;
    QTemporaryDir dir;
};

TEST_F(OrvalisEndToEnd, DiscoverPrintsAnAlignedTableOfEveryBoard) {
    StartPeer();
    const Outcome run = Orvalis({"discover", "--timeout", "0.5"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_THAT(lines[0].toStdString(), ::testing::StartsWith("MAC"));
    EXPECT_THAT(lines[1].toStdString(),
                ::testing::MatchesRegex("00:1A:2B:00:00:01 +192\\.168\\.0\\.11 +255\\.255\\.255\\.0 +192\\.168\\.0\\.1 "
                                        "+2051 +0\\.0\\.0\\.0:0 +server +off +1\\.0\\.0\\.0 +lo"));
    EXPECT_THAT(lines[2].toStdString(), HasSubstr("192.168.0.5:9000  client  on    1.2.0.3"));
    // Every column starts where its header does.
    for (const char* header : {"IP", "MASK", "PORT", "MODE", "FIRMWARE"}) {
        const int column = lines[0].indexOf(QString(" ") + header + " ") + 1;
        for (int k = 1; k < 4; ++k) EXPECT_NE(lines[k][column], ' ') << header << " row " << k;
        for (int k = 1; k < 4; ++k) EXPECT_EQ(lines[k][column - 1], ' ') << header << " row " << k;
    }
    // Standard output holds only data; the count goes to standard error.
    EXPECT_THAT(run.err.toStdString(), HasSubstr("3 boards answered"));
}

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
    EXPECT_TRUE(a["dhcp"].isBool());
    EXPECT_FALSE(a["dhcp"].toBool());
    const QJsonObject b = boards[1].toObject();
    EXPECT_EQ(b["remote_ip"].toString(), "192.168.0.5");
    EXPECT_EQ(b["remote_port"].toInt(), 9000);
    EXPECT_TRUE(b["dhcp"].isBool());
    EXPECT_TRUE(b["dhcp"].toBool());
    EXPECT_EQ(b["firmware"].toString(), "1.2.0.3");
    const QJsonObject c = boards[2].toObject();
    EXPECT_EQ(c["mask"].toString(), "255.0.0.0");
    EXPECT_EQ(c["port"].toInt(), 502);
    const QStringList keys{"mac",         "ip",          "mask",           "gateway",  "port",    "mode", "remote_ip",
                           "remote_port", "dhcp",        "timeout",        "firmware", "serial",  "date", "board_code",
                           "baud_code",   "parity_code", "data_bits_code", "delay",    "adapter", "name"};
    for (const auto& v : boards) EXPECT_EQ(v.toObject().keys().size(), keys.size());
    for (const QString& k : keys) EXPECT_TRUE(a.contains(k)) << k.toStdString();
}

TEST_F(OrvalisEndToEnd, RepeatMergesTheAnswersOfEachBoard) {
    StartPeer(kBoards, {"--twice"});
    const Outcome once = Orvalis({"discover", "--timeout", "0.5", "--format", "json"});
    EXPECT_EQ(QJsonDocument::fromJson(once.out.toUtf8()).array().size(), 6) << "one row per reply";
    const Outcome merged = Orvalis({"discover", "--timeout", "0.5", "--format", "json", "--repeat", "2"});
    ASSERT_EQ(merged.status, 0);
    EXPECT_EQ(QJsonDocument::fromJson(merged.out.toUtf8()).array().size(), 3);
    EXPECT_EQ(Received(*peer).count("4b542d584c"), 3) << "one request, then two";
}

TEST_F(OrvalisEndToEnd, DiscoverWithoutBoardsSaysSoAndFails) {
    // No board on the network at all.
    const Outcome run = Orvalis({"discover", "--timeout", "0.3", "--format", "json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.trimmed(), "[]");
    EXPECT_THAT(run.err.toStdString(), HasSubstr("0 boards answered"));
}

TEST_F(OrvalisEndToEnd, DiscoverAsExportIsTheListExportAndAppliesBack) {
    StartPeer();
    const Outcome run = Orvalis({"discover", "--timeout", "0.5", "--format", "export"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_TRUE(run.outBytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte order mark";
    QStringList lines = QString::fromUtf8(run.outBytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8("Endereço MAC,Endereço IP,Máscara de sub-rede")));
    EXPECT_TRUE(
        lines[1].startsWith(QString::fromUtf8("00:1A:2B:00:00:01,192.168.0.11,255.255.255.0,192.168.0.1,2051,0,"
                                              "0- Servidor,0- Desabilitado,1000,11,\"Café \"\"A\"\"\",")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(",1- Cliente,1- Habilitado,1203,12,ORV,")) << lines[2].toStdString();

    // The exported list, one address edited, applied back.
    lines[1].replace("192.168.0.11", "192.168.0.31");
    QFile csv(dir.filePath("export.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("\xEF\xBB\xBF" + lines.join("\r\n").toUtf8() + "\r\n");
    csv.close();
    const Outcome applied = Orvalis({"apply", csv.fileName()});
    EXPECT_EQ(applied.status, 0) << applied.err.toStdString();
    EXPECT_THAT(applied.out.toStdString(),
                ::testing::ContainsRegex("00:1A:2B:00:00:01 +ip 192.168.0.11 -> 192.168.0.31 +yes"));
    EXPECT_THAT(applied.out.toStdString(), ::testing::ContainsRegex("00:1A:2B:00:00:02 +none +yes"));
    EXPECT_EQ(Received(*peer).filter(QRegularExpression("^4b542d5844")).size(), 1) << "one write, for the edited row";
    EXPECT_EQ(Board("00:1A:2B:00:00:01")["ip"].toString(), "192.168.0.31");
}

TEST_F(OrvalisEndToEnd, ShowPrintsEveryFieldOfOneBoard) {
    StartPeer();
    const Outcome run = Orvalis({"show", "00:1a:2b:00:00:03"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 20);
    for (const char* line : {"mac: 00:1A:2B:00:00:03", "ip: 10.0.0.50", "mask: 255.0.0.0", "gateway: 10.0.0.1",
                             "port: 502", "serial: 1000", "date: 01/01/24", "board_code: ORV", "timeout: 5"})
        EXPECT_TRUE(lines.contains(line)) << line;
    const Outcome absent = Orvalis({"show", "00:1A:2B:00:00:09", "--find", "0.5"});
    EXPECT_EQ(absent.status, 1);
    EXPECT_TRUE(absent.out.isEmpty());
    EXPECT_THAT(absent.err.toStdString(), HasSubstr("no board with MAC 00:1A:2B:00:00:09 answered"));
}

TEST_F(OrvalisEndToEnd, SetWritesAndVerifiesTheNewSettings) {
    StartPeer();
    const Outcome run = Orvalis({"set", "00:1A:2B:00:00:01", "--ip", "192.168.0.111", "--port", "2100", "--mode",
                                 "client", "--remote-ip", "192.168.0.9", "--remote-port", "7000"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_THAT(run.out.toStdString(), ::testing::ContainsRegex("00:1A:2B:00:00:01 +ip 192.168.0.11 -> 192.168.0.111, "
                                                                "port 2051 -> 2100, mode server -> client, "
                                                                "remote-ip 0.0.0.0 -> 192.168.0.9, remote-port 0 -> "
                                                                "7000 +yes"));
    EXPECT_LT(run.ms, 5000) << "verified as soon as the board answered";
    const QJsonObject board = Board("00:1A:2B:00:00:01");
    EXPECT_EQ(board["ip"].toString(), "192.168.0.111");
    EXPECT_EQ(board["port"].toInt(), 2100);
    EXPECT_EQ(board["mode"].toString(), "client");
    EXPECT_EQ(board["remote_port"].toInt(), 7000);
    EXPECT_EQ(board["serial"].toInt(), 11) << "unchanged fields went out as reported";
    EXPECT_EQ(Board("00:1A:2B:00:00:02")["ip"].toString(), "192.168.0.12") << "another board took it";
}

TEST_F(OrvalisEndToEnd, SetFailsWhenTheBoardIgnoresTheWrite) {
    StartPeer(kBoards, {"--ignore-writes"});
    const Outcome run = Orvalis({"set", "00:1A:2B:00:00:03", "--gateway", "10.0.0.254", "--wait", "2"});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_THAT(run.out.toStdString(), ::testing::ContainsRegex("gateway 10.0.0.1 -> 10.0.0.254 +no"));
    EXPECT_THAT(run.err.toStdString(), HasSubstr("did not answer with the new settings"));
    EXPECT_GE(run.ms, 2000);
    // The write went out (the board ignored it), and requests every second.
    const QStringList udp = Received(*peer);
    EXPECT_EQ(std::count_if(udp.begin(), udp.end(), [](const QString& d) { return d.startsWith("4b542d5844"); }), 1);
    EXPECT_GE(udp.count("4b542d584c"), 3);
}

struct BadValue {
    const char* name;
    friend void PrintTo(const BadValue& c, std::ostream* os) { *os << c.name; }
    QStringList args;
    const char* message;
};

class SetRefuses : public OrvalisEndToEnd, public ::testing::WithParamInterface<BadValue> {};

TEST_P(SetRefuses, ABadValueBeforeSendingAnything) {
    StartPeer();
    const Outcome run = Orvalis(QStringList{"set", "00:1A:2B:00:00:01"} + GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_THAT(run.err.toStdString(), HasSubstr(GetParam().message));
    ExpectNothingWasSent(*peer);
}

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
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_THAT(lines[1].toStdString(),
                ::testing::MatchesRegex("00:1A:2B:00:00:01 +ip 192.168.0.11 -> 192.168.0.21 +yes"));
    EXPECT_THAT(lines[2].toStdString(), ::testing::MatchesRegex("00:1A:2B:00:00:09 +not found +no"));
    EXPECT_THAT(
        lines[3].toStdString(),
        ::testing::MatchesRegex("00:1A:2B:00:00:02 +port 2051 -> 3000, mode client -> server, dhcp on -> off +yes"));
    EXPECT_EQ(Board("00:1A:2B:00:00:01")["ip"].toString(), "192.168.0.21");
    EXPECT_EQ(Board("00:1A:2B:00:00:02")["mode"].toString(), "server");
    EXPECT_EQ(Board("00:1A:2B:00:00:03")["ip"].toString(), "10.0.0.50");
}

TEST_F(OrvalisEndToEnd, ApplyDryRunPrintsTheWritesAndSendsNone) {
    StartPeer();
    QFile csv(dir.filePath("fleet.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("mac,timeout\n00:1A:2B:00:00:03,9\n00:1A:2B:00:00:01,\n");
    csv.close();
    const Outcome run = Orvalis({"apply", "--dry-run", csv.fileName()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    const QString hex = lines[0].section(' ', 1);
    EXPECT_EQ(lines[0].section(' ', 0, 0), "00:1A:2B:00:00:03");
    ASSERT_EQ(hex.size(), 130);
    EXPECT_EQ(hex.left(22), "4b542d5844001a2b000003");
    EXPECT_EQ(hex.mid(98, 2), "09") << "the timeout byte";
    EXPECT_EQ(hex.mid(58, 8), "0a000032") << "the address as reported";
    for (const QString& d : Received(*peer)) EXPECT_EQ(d, "4b542d584c") << "only requests were sent";
}

TEST_F(OrvalisEndToEnd, ApplyRefusesABadCellBeforeSendingAnything) {
    StartPeer();
    QFile csv(dir.filePath("fleet.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("mac,ip\n00:1A:2B:00:00:01,192.168.0.21\n00:1A:2B:00:00:02,192.168.0.x\n");
    csv.close();
    const Outcome run = Orvalis({"apply", csv.fileName()});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err.toStdString(), HasSubstr("row 3, column ip: '192.168.0.x' is not a dotted address"));
    ExpectNothingWasSent(*peer);
}

TEST_F(OrvalisEndToEnd, RestartSendsTheResetOrder) {
    StartPeer();
    const Outcome run = Orvalis({"restart", "00:1A:2B:00:00:02"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(Received(*peer).contains("5245534554001a2b000002"));
    const Outcome absent = Orvalis({"restart", "00:1A:2B:00:00:09", "--find", "0.5"});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(Received(*peer).filter("524553").size(), 1) << "no order for a board that did not answer";
}

TEST_F(OrvalisEndToEnd, FactoryRefusesWithoutYesAndResetsWithIt) {
    StartPeer();
    const Outcome refused = Orvalis({"factory", "00:1A:2B:00:00:03"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("--yes"));
    ExpectNothingWasSent(*peer);

    ASSERT_EQ(Orvalis({"set", "00:1A:2B:00:00:03", "--ip", "10.0.0.60"}).status, 0);
    const Outcome run = Orvalis({"factory", "00:1A:2B:00:00:03", "--yes"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(Received(*peer).contains("4445464155001a2b000003"));
    // The simulator's factory record of a board without one of its own: the
    // family's defaults.
    EXPECT_EQ(Board("00:1A:2B:00:00:03")["ip"].toString(), "192.168.0.200");
}

TEST_F(OrvalisEndToEnd, SendPrintsTheConsoleAnswersWithTheirTime) {
    StartPeer();
    const QString target = "127.0.0.1:" + QString::number(peer->tcpPort);
    const Outcome run = Orvalis({"send", target, "B91B95;E;1S;L;", "B91B95;L;ES;"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    EXPECT_THAT(lines[0].toStdString(),
                ::testing::MatchesRegex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9][0-9][0-9] B91B95;1S;1;"));
    EXPECT_THAT(lines[1].toStdString(), ::testing::EndsWith(" B91B95;ES;00000000;10000000;"));
    EXPECT_TRUE(peer->WaitLogged("tcp line B91B95;E;1S;L;"));
    EXPECT_EQ(peer->Log().filter("tcp connect").size(), 1) << "one connection for both lines";
    EXPECT_GE(run.ms, 1000) << "closes after a second of silence";

    // Without CR LF the board sees no whole line and does not answer.
    const Outcome bare = Orvalis(
        {"send", "localhost:" + QString::number(peer->tcpPort), "--no-crlf", "--wait", "0.3", "B91B95;L;TE;"});
    EXPECT_EQ(bare.status, 0);
    EXPECT_TRUE(bare.out.isEmpty()) << bare.out.toStdString();
}

// A sequences file as OrvalisManager exports it.
const QByteArray kSequences = R"({"format": "orvalis-sequences", "version": 1, "sequences": [
  {"name": "Teste", "steps": [{"command": "E;1S;L;"}, {"wait": "1S;1;", "timeout_ms": 3000},
                              {"pause_ms": 200}, {"command": "L;ES;"}, {"wait": "ES;", "timeout_ms": 3000}]},
  {"name": "Sem resposta", "steps": [{"command": "B91B95;L;ES;"}, {"wait": "NUNCA", "timeout_ms": 300},
                                     {"command": "B91B95;E;1S;L;"}]},
  {"name": "Longa", "steps": [{"command": "B91B95;L;TE;"}, {"wait": "NUNCA", "timeout_ms": 20000}]}
]})";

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
    EXPECT_THAT(run.err.toStdString(), HasSubstr("orvalis send: Sequ\u00eancia \"Teste\" iniciada"));
    EXPECT_THAT(run.err.toStdString(), HasSubstr("orvalis send: Sequ\u00eancia \"Teste\" conclu\u00edda"));
    EXPECT_GE(run.ms, 200) << "the pause";

    const Outcome late = Orvalis({"send", target, "--wait", "0.2", "--sequence", file, "Sem resposta"});
    EXPECT_EQ(late.status, 1) << late.err.toStdString();
    EXPECT_THAT(late.err.toStdString(), HasSubstr("o passo 2 (esperar \"NUNCA\") excedeu o tempo de 300 ms"));
    EXPECT_EQ(peer->Log().filter("tcp line B91B95;E;1S;L;").size(), 1) << "nothing sent after the time-out";

    // A bad file, an unknown name: nothing is sent, status 2.
    const int connections = peer->Log().filter("tcp connect").size();
    QFile broken(dir.filePath("quebrado.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"format\": \"orvalis-sequences\", \"version\": 1, \"sequences\": [{\"name\": ");
    broken.close();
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
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(ORVALIS_PROGRAM), {"send", target, "--sequence", file, "Longa"});
    ASSERT_TRUE(peer->WaitLogged("tcp line B91B95;L;TE;"));
    ASSERT_TRUE(peer->Command("close"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000));
    EXPECT_LT(clock.elapsed(), 15000) << "ended by the loss, not by the wait's limit";
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_THAT(QString::fromUtf8(process.readAllStandardError()).toStdString(), HasSubstr("conex\u00e3o perdida"));
}

TEST_F(OrvalisEndToEnd, SendGivesTheSystemsMessageWhenNoOneListens) {
    const Outcome run = Orvalis({"send", "127.0.0.1:1", "X"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err.toStdString(), HasSubstr("Connection refused"));
}

// A board that resets the connection has not closed it: the reset is a
// receive error, with the system's text, and the status says it failed.
TEST_F(OrvalisEndToEnd, SendReportsAResetByTheBoardAsAReceiveError) {
    StartPeer();
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(ORVALIS_PROGRAM),
                  {"send", "127.0.0.1:" + QString::number(peer->tcpPort), "--wait", "20", "B91B95;L;ES;"});
    ASSERT_TRUE(peer->WaitLogged("tcp line B91B95;L;ES;"));
    ASSERT_TRUE(peer->Command("reset"));
    // The event loop of the waits above may have seen the end already.
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000))
        << "still waiting after the reset";
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = QString::fromUtf8(process.readAllStandardError()).toStdString();
    EXPECT_THAT(err, HasSubstr("orvalis send: cannot receive: "));
    EXPECT_THAT(err, ::testing::Not(HasSubstr("closed the connection")));
}

TEST_F(OrvalisEndToEnd, APortHeldByAnotherProgramIsNamed) {
    StartPeer();
    orvalis::config::testsupport::UdpPeer holder(49401);
    for (const QStringList& args :
         {QStringList{"discover"}, QStringList{"set", "00:1A:2B:00:00:01", "--ip", "1.2.3.4"}}) {
        const Outcome run = Orvalis(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err.toStdString(), HasSubstr("UDP port 49401 is already in use"));
        EXPECT_THAT(run.err.toStdString(), HasSubstr("OrvalisConfig"));
    }
    EXPECT_TRUE(Received(*peer).isEmpty());
}

TEST(OrvalisHelp, EveryCommandExplainsItselfOnStandardOutput) {
    for (const char* command : {"discover", "show", "set", "restart", "factory", "apply", "send"}) {
        const Outcome run = Orvalis({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_TRUE(run.out.startsWith(QString("Usage: orvalis ") + command)) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << command;
        const Outcome top = Orvalis({"--help"});
        EXPECT_THAT(top.out.toStdString(), HasSubstr(std::string("  ") + command + " "));
    }
    const Outcome version = Orvalis({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out.toStdString(), ::testing::MatchesRegex("orvalis [0-9]+\\.[0-9]+\\.[0-9]+\n"));
    for (const QStringList& bad : {QStringList{}, QStringList{"frobnicate"}, QStringList{"discover", "--colour"}}) {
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
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.outBytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc;
}

struct Form {
    const char* name;
    QStringList args;
    QByteArray input;  // standard input; none when empty
    int status;
    std::function<void(const Outcome&)> check;
};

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
             EXPECT_TRUE(boards[0].toObject()["timeout"].isDouble());
         }},
        {"discover csv: the JSON keys, no byte order mark",
         {"discover", "--wait", "0.5", "--format", "csv"},
         {},
         0,
         [](const Outcome& run) {
             const QStringList lines = run.out.split("\r\n", Qt::SkipEmptyParts);
             ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
             EXPECT_TRUE(lines[0].startsWith("mac,ip,mask,gateway,port,mode,remote_ip,remote_port,dhcp,timeout,"))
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
             EXPECT_EQ(run.out.count('\n'), 4);
             EXPECT_TRUE(run.err.isEmpty()) << "-q: no note";
         }},
        {"-v: each datagram on standard error",
         {"discover", "-w", "0.3", "-v"},
         {},
         0,
         [](const Outcome& run) {
             EXPECT_THAT(run.err.toStdString(), HasSubstr("sent 5 bytes on every adapter: 4b542d584c\n"));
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
             EXPECT_EQ(board.keys().size(), 20);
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
             const QJsonObject result = Json(run).object();
             EXPECT_EQ(result["mac"].toString(), "00:1A:2B:00:00:01");
             EXPECT_EQ(result["order"].toString(), "RESET");
             EXPECT_EQ(result["sent"].toBool(), true);
         }},
        {"set --inactivity, json",
         {"set", "00:1A:2B:00:00:02", "--inactivity", "7", "-f", "json"},
         {},
         0,
         [](const Outcome& run) {
             const QJsonArray results = Json(run).array();
             ASSERT_EQ(results.size(), 1);
             const QJsonObject r = results[0].toObject();
             EXPECT_EQ(r["mac"].toString(), "00:1A:2B:00:00:02");
             EXPECT_EQ(r["found"].toBool(), true);
             EXPECT_EQ(r["changed"].toString(), "timeout 5 -> 7");
             EXPECT_EQ(r["verified"].toBool(), true);
         }},
        {"set --timeout, the old name",
         {"set", "00:1A:2B:00:00:02", "--timeout", "8"},
         {},
         0,
         [](const Outcome& run) {
             EXPECT_THAT(run.out.toStdString(), ::testing::ContainsRegex("00:1A:2B:00:00:02 +timeout 7 -> 8 +yes"));
         }},
        {"apply - : semicolons on standard input, dry run as json",
         {"apply", "-", "-n", "-f", "json"},
         "mac;ip;inactivity\r\n00-1A-2B-00-00-01;192.168.0.77;\r\n001A2B000009;;3\r\n",
         1,
         [](const Outcome& run) {
             const QJsonArray results = Json(run).array();
             ASSERT_EQ(results.size(), 2);
             const QJsonObject r = results[0].toObject();
             EXPECT_EQ(r["changed"].toString(), "ip 192.168.0.11 -> 192.168.0.77");
             EXPECT_TRUE(r["write"].toString().startsWith("4b542d5844")) << r["write"].toString().toStdString();
             EXPECT_EQ(results[1].toObject()["found"].toBool(), false);
             EXPECT_TRUE(results[1].toObject()["write"].isNull());
         }},
        {"apply /dev/zero: refused in one line",
         {"apply", "/dev/zero"},
         {},
         2,
         [](const Outcome& run) {
             EXPECT_EQ(run.err, "orvalis apply: /dev/zero: more than 16 MiB; refused\n");
             EXPECT_TRUE(run.out.isEmpty());
         }},
        {"an unknown format",
         {"discover", "-f", "xml"},
         {},
         2,
         [](const Outcome& run) {
             EXPECT_THAT(run.err.toStdString(), HasSubstr("'xml' is not a format (table, csv, json or export)"));
         }},
        {"send - : the lines of standard input, as json",
         {"send", console, "-", "-w", "0.3", "-f", "json"},
         "B91B95;E;1S;L;\nB91B95;L;ES;\n",
         0,
         [](const Outcome& run) {
             const QJsonArray lines = Json(run).array();
             ASSERT_EQ(lines.size(), 2);
             EXPECT_EQ(lines[0].toObject()["line"].toString(), "B91B95;1S;1;");
             EXPECT_THAT(lines[1].toObject()["time"].toString().toStdString(),
                         ::testing::MatchesRegex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9][0-9][0-9]"));
         }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const Outcome run = Orvalis(form.args, 30000, form.input.isEmpty() ? nullptr : &form.input);
        EXPECT_EQ(run.status, form.status) << run.err.toStdString();
        form.check(run);
    }
    EXPECT_EQ(Received(*peer).filter(QRegularExpression("^4b542d5844")).size(), 2) << "the two sets; no dry-run write";
}

TEST(OrvalisHelp, EveryLineFitsEightyColumnsAndNamesTheShortForms) {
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

TEST(OrvalisErrors, ShowTextFromTheCommandLineEscaped) {
    const Outcome run = Orvalis({"show", "00:1A:2B:00:00:01\n\x1b[2J"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_THAT(run.err.toStdString(), HasSubstr("'00:1A:2B:00:00:01\\n\\x1B[2J' is not a MAC address"));
}

TEST_F(OrvalisEndToEnd, ExpectEndsAtTheLastExpectedAnswer) {
    StartPeer(kBoards, {"--delay-ms", "700"});
    const Outcome enough = Orvalis({"discover", "--expect", "3", "--wait", "5", "-f", "json"});
    EXPECT_EQ(enough.status, 0) << enough.err.toStdString();
    EXPECT_EQ(Json(enough).array().size(), 3);
    EXPECT_GE(enough.ms, 700);
    EXPECT_LT(enough.ms, 700 + 500) << "ends when the third board answered";

    const Outcome fewer = Orvalis({"discover", "-e", "4", "-w", "1.5"});
    EXPECT_EQ(fewer.status, 1);
    EXPECT_EQ(fewer.out.count('\n'), 4) << "the boards that did answer";
    EXPECT_THAT(fewer.err.toStdString(), HasSubstr("expected 4, 3 answered"));
    EXPECT_GE(fewer.ms, 1500);

    const Outcome show = Orvalis({"show", "00:1A:2B:00:00:02", "--wait", "5"});
    EXPECT_EQ(show.status, 0);
    EXPECT_LT(show.ms, 700 + 500) << "show ends when the board answered";
}

TEST_F(OrvalisEndToEnd, AFailedWriteToStandardOutputIsExitStatusOne) {
    StartPeer();
    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(ORVALIS_PROGRAM), {"discover", "-w", "0.3"});
    ASSERT_TRUE(full.waitForFinished(10000));
    EXPECT_EQ(full.exitCode(), 1);
    EXPECT_EQ(
        QString::fromUtf8(full.readAllStandardError()),
        "orvalis discover: 3 boards answered\norvalis: cannot write to standard output: No space left on device\n");

    // A reader that has gone: the write fails with a message, no signal ends it.
    QProcess pipe;
    pipe.start(QStringLiteral("bash"), {"-c", "set -o pipefail; \"$0\" discover -w 0.3 -q | true", ORVALIS_PROGRAM});
    ASSERT_TRUE(pipe.waitForFinished(10000));
    EXPECT_EQ(pipe.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(pipe.readAllStandardError()),
              "orvalis: cannot write to standard output: Broken pipe\n");
}

TEST_F(OrvalisEndToEnd, ControlCharactersFromABoardAreShownEscaped) {
    StartPeer(R"([{"mac": "00:1A:2B:00:00:07", "harid": "A\nB\u001b[2J"}])");
    const Outcome show = Orvalis({"show", "00:1A:2B:00:00:07"});
    ASSERT_EQ(show.status, 0) << show.err.toStdString();
    EXPECT_EQ(show.out.count('\n'), 20) << "one line per key";
    EXPECT_THAT(show.out.toStdString(), HasSubstr("\nboard_code: A\\nB\\x1B[2J\n"));
    // JSON keeps the text as it is.
    const Outcome json = Orvalis({"show", "00:1A:2B:00:00:07", "-f", "json"});
    EXPECT_EQ(Json(json).object()["board_code"].toString(), "A\nB\x1b[2J");
}

TEST_F(OrvalisEndToEnd, AHundredThousandRowsInAFewSeconds) {
    StartPeer();
    QFile csv(dir.filePath("many.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("mac,port\n00:1A:2B:00:00:01,2100\n");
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
    EXPECT_TRUE(run.err.isEmpty()) << run.err.left(300).toStdString();
    EXPECT_THAT(run.out.toStdString(), ::testing::StartsWith("00:1A:2B:00:00:01 4b542d5844"));
    EXPECT_EQ(run.out.count('\n'), 1);
    EXPECT_LT(run.ms, 5000);
}

}  // namespace
