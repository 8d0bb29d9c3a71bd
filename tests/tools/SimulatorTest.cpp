// orvalis-simulator on its own, at the level of its datagrams and its
// command line: what integrators' scripts see. Ephemeral ports on loopback.

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include "../config/protocol/UdpPeer.h"
#include "../support/ProgramRun.h"
#include "system/Stream.h"

namespace {

using orvalis::config::testsupport::UdpPeer;

const QString kSimulator = QStringLiteral(ORVALIS_SIMULATOR);

// The file is closed when `f` goes out of scope, so the content is on disk before a simulator is
// started with the returned path. It lives only as long as `dir`, and a second call with the same
// `dir` overwrites it.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath("fleet.json");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// The simulator answering to `boards`, with its control commands on.
class Simulator {
public:
    // `args` comes after the defaults, so an option repeated there takes the place of the default:
    // the console test turns "--console-port -1" into "0" this way.
    Simulator(const UdpPeer& boards, const QStringList& args) {
        // Standard error goes straight to the test's own output, which keeps standard output for
        // the ready line and the replies to commands.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("python3",
                       QStringList{kSimulator, "--discovery-port", "0", "--reply-host", "127.0.0.1", "--reply-port",
                                   QString::number(boards.Port()), "--console-port", "-1", "--quiet", "--control"} +
                           args);
        // The ready line, checked just below, or the simulator's end.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                // One read may bring only part of a line, so the output is gathered until a
                // newline is in it. A simulator that has already ended stops the wait too, instead
                // of using up the five seconds.
                out_ += process_.readAllStandardOutput();
                return out_.contains('\n') || process_.state() == QProcess::NotRunning;
            },
            5000));
        // No console unless `args` asks for one.
        const auto m = QRegularExpression("^ready udp=(\\d+) tcp=(\\d+)\n").match(QString::fromLatin1(out_));
        // Without a ready line both ports stay 0, which is what the tests check before they go on.
        if (m.hasMatch()) {
            port = static_cast<std::uint16_t>(m.captured(1).toUInt());
            consolePort = static_cast<std::uint16_t>(m.captured(2).toUInt());
        }
    }
    ~Simulator() {
        // The simulator is asked to end by itself and killed after three seconds, so that none is
        // left running after a failed test.
        process_.write("quit\n");
        if (!process_.waitForFinished(3000)) process_.kill();
    }
    // Waits until everything sent before has been handled: the simulator
    // takes its datagrams and its control commands in order of arrival.
    bool Settle() {
        // The command is sent for its reply: once "done split" is back, the datagrams sent earlier
        // have been handled and their answers sent.
        process_.write("split off\n");
        return QTest::qWaitFor(
                   [&] {
                       out_ += process_.readAllStandardOutput();
                       // The output is never cleared, so replies to earlier calls are still in it.
                       // On the third call `settled_` is 2 and the wait lasts until the count
                       // reaches 3. The increment after it happens only on success, and its result
                       // is nonzero, so it also counts as true.
                       return out_.count("done split") > settled_;
                   },
                   5000) &&
               ++settled_;
    }
    // UDP port for requests and orders, 0 when the simulator did not start.
    std::uint16_t port = 0;
    std::uint16_t consolePort = 0;

private:
    QProcess process_;
    QByteArray out_;
    // Replies to "split off" that earlier calls of Settle() have already accounted for.
    int settled_ = 0;
};

// Everything the boards have sent so far.
std::vector<std::string> Received(UdpPeer& boards) {
    // Nothing is waited for, so callers settle the simulator first. An empty datagram does not end
    // the loop, since the optional still holds a value; the "Odd" case counts one of size 0.
    std::vector<std::string> datagrams;
    while (auto d = boards.Receive(0)) datagrams.push_back(d->bytes);
    return datagrams;
}

// Sends one request and returns the answers in order of arrival, along with any datagram left
// unread before. EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::vector<std::string> Discover(UdpPeer& boards, Simulator& simulator) {
    boards.SendTo(simulator.port, "KT-XL");
    EXPECT_TRUE(simulator.Settle());
    return Received(boards);
}

// The address is in bytes 29 to 32, first group first, so the record needs at least 33 bytes. The
// casts matter where char is signed: 0xC0 would otherwise print as -64 instead of 192.
std::string Ip(const std::string& record) {
    return std::to_string(static_cast<unsigned char>(record[29])) + "." +
           std::to_string(static_cast<unsigned char>(record[30])) + "." +
           std::to_string(static_cast<unsigned char>(record[31])) + "." +
           std::to_string(static_cast<unsigned char>(record[32]));
}

// Five letters of command followed by the six raw bytes of the MAC address, 11 bytes in all.
std::string Order(const char* command, const std::string& mac) { return std::string(command) + mac; }

// The length has to be given: the first byte is NUL, and a string made from the bare literal would
// be empty.
const std::string kMac1("\x00\x1a\x2b\x00\x00\x01", 6);
const std::string kMac2("\x00\x1a\x2b\x00\x00\x02", 6);
// The MAC addresses differ in letter case on purpose of coverage for both spellings, and only the
// first board has factory settings of its own.
const QByteArray kTwoBoards = R"([
  {"mac": "00:1A:2B:00:00:01", "ip": "192.168.7.1", "factory": {"ip": "192.168.7.100", "port": 3000}},
  {"mac": "00:1a:2b:00:00:02", "ip": "192.168.7.2", "date": "31/12/25", "harid": "X1"}
])";

TEST(Simulator, AFleetFileSetsRecordsAndFactorySettings) {
    QTemporaryDir dir;
    UdpPeer boards;
    // The silence of 60000 ms outlasts the test, so the board restarted at the end cannot answer
    // again before the last check.
    Simulator simulator(boards, {"--fleet", WriteFile(dir, kTwoBoards), "--restart-silence", "60000"});
    ASSERT_NE(simulator.port, 0);

    auto records = Discover(boards, simulator);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].substr(0, 11), "KT-XL" + kMac1);
    EXPECT_EQ(Ip(records[0]), "192.168.7.1");
    EXPECT_EQ(records[1].substr(0, 11), "KT-XL" + kMac2);
    // Bytes 13 to 15 hold the date as day, month and year: 31, 12 and 25 are 0x1F, 0x0C and 0x19.
    // The two characters of "harid" follow at once.
    EXPECT_EQ(records[1].substr(13, 5), std::string("\x1f\x0c\x19X1", 5));
    // A board's own factory settings, the rest from the family's.
    boards.SendTo(simulator.port, Order("DEFAU", kMac1));
    // An order for a MAC address that no board has changes nothing.
    boards.SendTo(simulator.port, Order("DEFAU", std::string("\x00\x1a\x2b\x00\x00\x09", 6)));
    records = Discover(boards, simulator);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Ip(records[0]), "192.168.7.100");
    // The port is stored low byte first: 3000 is 0x0BB8, hence B8 and then 0B.
    EXPECT_EQ(records[0].substr(35, 2), std::string("\xb8\x0b", 2));  // 3000
    EXPECT_EQ(Ip(records[1]), "192.168.7.2");

    // A write takes the whole record; a restart silences only its board.
    std::string write = records[1];
    // A write has the layout of the record and differs in its first five bytes. Both replacements
    // keep the length, so the later offsets still hold.
    write.replace(0, 5, "KT-XD");
    write.replace(29, 4, std::string("\x0a\x00\x00\x07", 4));
    boards.SendTo(simulator.port, write);
    boards.SendTo(simulator.port, Order("RESET", kMac1));
    records = Discover(boards, simulator);
    // Only the second board answers, which shows both that the first is silent and that its
    // restart did not touch the other.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(0, 11), "KT-XL" + kMac2);
    EXPECT_EQ(Ip(records[0]), "10.0.0.7");
}

// A connection to the simulator's console: 0 once established, or the
// system's error number for the attempt.
int ConnectTo(orvalis::system::StreamSocket& socket, std::uint16_t port) {
    namespace system = orvalis::system;
    // Closing first lets the same socket be used for one attempt after another, as the polling at
    // the end of the restart test does.
    socket.Close();
    if (const int error = socket.Open()) return error;
    const int error = socket.Connect({system::kLoopbackAddress, port});
    // An attempt still in progress is reported as "would block". Any other result is already
    // final.
    if (error == 0 || !system::WouldBlock(error)) return error;
    // The socket turns writable when the attempt ends, whether it succeeded or not, so the outcome
    // has to be asked for separately.
    system::WaitWritable(socket.NativeHandle(), std::chrono::seconds(3));
    return socket.ConnectOutcome();
}

// True when the peer has ended the connection (an end of stream or an error).
bool Ended(orvalis::system::StreamSocket& socket) {
    char byte;
    std::size_t got = 0;
    if (orvalis::system::WaitReadable(socket.NativeHandle(), std::chrono::seconds(3)) !=
        orvalis::system::Readiness::Ready)
        return false;
    // An end of stream shows as success with no bytes. Peeking leaves any data in place, and a
    // connection with data waiting counts as open.
    const int error = socket.Peek(&byte, 1, got);
    return error != 0 || got == 0;
}

const std::string kConsoleMac("\x00\x1a\x2b\xb9\x1b\x95", 6);
const std::string kOtherMac("\x00\x1a\x2b\x3c\x4d\x02", 6);

// A restart order for the console's board is what a restarting board does
// to its console: the connections end, and new ones are refused until the
// silence is over. Another board's restart leaves the console alone.
TEST(Simulator, ARestartEndsTheConsolesConnectionsAndRefusesNewOnesWhileSilent) {
    UdpPeer boards;
    Simulator simulator(boards, {"--boards", "2", "--console-port", "0", "--restart-silence", "800"});
    ASSERT_NE(simulator.consolePort, 0);
    orvalis::system::StreamSocket first, later;
    ASSERT_EQ(ConnectTo(first, simulator.consolePort), 0);
    ASSERT_TRUE(simulator.Settle());

    boards.SendTo(simulator.port, Order("RESET", kOtherMac));
    ASSERT_TRUE(simulator.Settle());
    EXPECT_EQ(ConnectTo(later, simulator.consolePort), 0) << "another board's restart";
    char byte;
    std::size_t got = 0;
    // "Would block" means open with nothing to read; an ended connection would give an end of
    // stream or another error.
    EXPECT_TRUE(orvalis::system::WouldBlock(first.Peek(&byte, 1, got))) << "the connection is still open";

    QElapsedTimer clock;
    // Started before the order is sent, so the time measured covers the whole silence. The bound
    // of 700 below leaves 100 ms of tolerance under the 800 asked for.
    clock.start();
    boards.SendTo(simulator.port, Order("RESET", kConsoleMac));
    ASSERT_TRUE(simulator.Settle());
    EXPECT_TRUE(Ended(first));
    EXPECT_TRUE(Ended(later));
    EXPECT_NE(ConnectTo(later, simulator.consolePort), 0) << "refused while silent";
    // Back once the silence is over, on the same port.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ConnectTo(later, simulator.consolePort) == 0; }, 5000));
    EXPECT_GE(clock.elapsed(), 700);
    EXPECT_TRUE(simulator.Settle());
}

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
struct Misbehaviour {
    const char* name;
    QStringList args;
    std::vector<std::size_t> sizes;  // of the datagrams answering one request
};

class SimulatorMisbehaviour : public ::testing::TestWithParam<Misbehaviour> {};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace.
// Without it a failure would show the struct's raw bytes.
void PrintTo(const Misbehaviour& m, std::ostream* os) { *os << m.name; }

TEST_P(SimulatorMisbehaviour, AnswersARequestWithTheseDatagrams) {
    UdpPeer boards;
    Simulator simulator(boards, GetParam().args);
    ASSERT_NE(simulator.port, 0);
    std::vector<std::size_t> sizes;
    for (const auto& d : Discover(boards, simulator)) sizes.push_back(d.size());
    EXPECT_EQ(sizes, GetParam().sizes);
}

// Sizes are compared in order. A record is 65 bytes, so three boards grouped give one datagram of
// 3 × 65 = 195, and two boards answering twice give four of 65.
INSTANTIATE_TEST_SUITE_P(Options, SimulatorMisbehaviour,
                         ::testing::Values(Misbehaviour{"DefaultFleet", {}, {65, 65, 65, 65, 65}},
                                           Misbehaviour{"Boards", {"-n", "7"}, {65, 65, 65, 65, 65, 65, 65}},
                                           Misbehaviour{"Twice", {"-n", "2", "--twice"}, {65, 65, 65, 65}},
                                           Misbehaviour{"Grouped", {"-n", "3", "--grouped"}, {195}},
                                           Misbehaviour{"Odd", {"-n", "1", "--odd"}, {65, 0, 5, 65, 65, 100}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadStart {
    const char* name;
    QStringList args;
    QByteArray fleet;   // written to a file and given with --fleet when not empty
    const char* error;  // pattern for the last line on standard error
};

class SimulatorBadStart : public ::testing::TestWithParam<BadStart> {};
void PrintTo(const BadStart& b, std::ostream* os) { *os << b.name; }

TEST_P(SimulatorBadStart, EndsWithStatusTwoAndSaysWhy) {
    QTemporaryDir dir;
    QStringList args{kSimulator, "--discovery-port", "0", "--console-port", "-1"};
    args += GetParam().args;
    // Cases that test the option itself pass their own --fleet in `args` and leave `fleet` empty.
    if (!GetParam().fleet.isEmpty()) args += {"--fleet", WriteFile(dir, GetParam().fleet)};
    const auto run = orvalis::testsupport::RunProgram("python3", args, {.limitMs = 5000});
    EXPECT_EQ(run.status, 2);
    // No ready line may appear, so a script waiting for one is not misled by a failed start.
    EXPECT_EQ(run.outBytes, "");
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The pattern may match anywhere in the line unless it has ^ or $. Only the last line counts,
    // since usage text may come before it.
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(GetParam().error)).match(lines.back()).hasMatch())
        << lines.back().toStdString();
}

// Boards are numbered from 1 in the messages: in "UnknownKey" the first entry is valid and the
// second is reported as board 2.
INSTANTIATE_TEST_SUITE_P(
    Options, SimulatorBadStart,
    ::testing::Values(
        BadStart{"UnknownOption", {"--bogus"}, {}, "unrecognized arguments: --bogus"},
        BadStart{"NoBoards", {"-n", "0"}, {}, "--boards: from 1 to 10000"},
        BadStart{"AnswerToNowhere", {"--answer-to", "router"}, {}, "--answer-to: invalid choice: 'router'"},
        BadStart{"UnicastMaybe", {"--unicast", "maybe"}, {}, "--unicast: invalid choice: 'maybe'"},
        BadStart{"BoardsAndFleet", {"-n", "2", "--fleet", "x.json"}, {}, "not allowed with argument"},
        BadStart{
            "MissingFile", {"--fleet", "/nonexistent/fleet.json"}, {}, "^orvalis-simulator: /nonexistent/fleet.json: "},
        BadStart{"NotJson", {}, "[{\"mac\": ", "fleet.json: Expecting value"},
        BadStart{"EmptyList", {}, "[]", "fleet.json: not a list of boards$"},
        BadStart{"NoMac", {}, R"([{"ip": "10.0.0.1"}])", "^orvalis-simulator: board 1: no 'mac'$"},
        BadStart{"UnknownKey",
                 {},
                 R"([{"mac": "00:1A:2B:00:00:01"}, {"mac": "00:1A:2B:00:00:02", "adress": "x"}])",
                 "^orvalis-simulator: board 2: unknown key 'adress'$"},
        BadStart{"BadMac", {}, R"([{"mac": "00:1A:2B:00:01"}])", "board 1: mac: '00:1A:2B:00:01' is not a MAC"},
        BadStart{"BadIp",
                 {},
                 R"([{"mac": "00:1A:2B:00:00:01", "ip": "10.0.0.256"}])",
                 "board 1: ip: '10.0.0.256' is not an IPv4 address$"},
        BadStart{"PortOutOfRange",
                 {},
                 R"([{"mac": "00:1A:2B:00:00:01", "port": 70000}])",
                 "board 1: port: 70000 is not a number from 0 to 65535$"},
        BadStart{"BadModel", {}, R"([{"mac": "00:1A:2B:00:00:01", "model": "3E3S"}])", "board 1: model: '3E3S'"},
        BadStart{"BadFactory",
                 {},
                 R"([{"mac": "00:1A:2B:00:00:01", "factory": {"serial": 5}}])",
                 "board 1: 'factory' holds only settings"},
        BadStart{"BadFactoryValue",
                 {},
                 R"([{"mac": "00:1A:2B:00:00:01", "factory": {"mask": "255.255"}}])",
                 "board 1: factory mask: '255.255' is not an IPv4 address$"}),
    [](const auto& info) { return std::string(info.param.name); });

// --print-fleet writes a fleet file that gives the same fleet back.
TEST(Simulator, PrintedFleetReadsBackAsTheSameBoards) {
    const auto print = orvalis::testsupport::RunProgram("python3", {kSimulator, "-n", "8", "--print-fleet"},
                                                        {.limitMs = 5000});
    ASSERT_EQ(print.status, 0);
    QTemporaryDir dir;
    const QString fleet = WriteFile(dir, print.outBytes);

    // Each simulator answers to a receiver of its own, so the two fleets' records cannot mix.
    UdpPeer generated, read;
    Simulator fromOption(generated, {"-n", "8"});
    Simulator fromFile(read, {"--fleet", fleet});
    ASSERT_NE(fromOption.port, 0);
    ASSERT_NE(fromFile.port, 0);
    const auto expected = Discover(generated, fromOption);
    // Keeps two empty lists from passing as the same fleet.
    EXPECT_EQ(expected.size(), 8u);
    EXPECT_EQ(Discover(read, fromFile), expected);
}

}  // namespace
