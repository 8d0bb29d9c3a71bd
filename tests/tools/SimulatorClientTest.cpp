// orvalis-simulator's first board in client mode: it listens on no port and
// dials its remote address instead, again while that is refused or closed,
// and answers the console's lines on the connection it made. Loopback, in
// the test's private network namespace.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "system/Error.h"
#include "system/Listener.h"
#include "system/Stream.h"

namespace {

using namespace orvalis::system;

const QString kSimulator = QStringLiteral(ORVALIS_SIMULATOR);
// Two dialling intervals of the simulator and some.
constexpr int kDialWait = 6000;

// A port that nothing listens on now.
std::uint16_t FreePort() {
    ListeningSocket s;
    Endpoint local;
    if (s.Listen({kLoopbackAddress, 0}) || s.LocalEndpoint(local)) return 0;
    return local.port;
}

// The console's end: takes the board's connection and talks to it.
struct Console {
    ListeningSocket listener;
    StreamSocket board;
    std::string received;

    bool TakeBoard() {
        return QTest::qWaitFor(
            [&] {
                Endpoint peer;
                return listener.Accept(board, peer) == 0;
            },
            kDialWait);
    }
    bool Answer(const std::string& line, const std::string& expected) {
        std::size_t sent = 0;
        if (board.Send(line, sent) != 0 || sent != line.size()) return false;
        received.clear();
        return QTest::qWaitFor(
            [&] {
                char buffer[256];
                std::size_t got = 0;
                if (board.Receive(buffer, sizeof buffer, got) == 0) received.append(buffer, got);
                return received == expected;
            },
            5000);
    }
};

TEST(SimulatorClientMode, DialsItsRemoteAgainWhileRefusedOrClosedAndAnswersThere) {
    const std::uint16_t port = FreePort();
    ASSERT_NE(port, 0);
    QTemporaryDir dir;
    const QString fleet = dir.filePath("fleet.json");
    QFile f(fleet);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[{\"mac\": \"00:1A:2B:B9:1B:95\", \"mode\": 1, \"remote_ip\": \"127.0.0.1\", "
                           "\"remote_port\": %1}]")
                .arg(port)
                .toUtf8());
    f.close();

    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start("python3", {kSimulator, "--fleet", fleet, "--discovery-port", "0", "--console-port", "0", "--quiet",
                                "--control"});
    QByteArray out;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            out += simulator.readAllStandardOutput();
            return out.contains('\n');
        },
        5000));
    // In client mode the board listens on no port.
    EXPECT_TRUE(QRegularExpression("^ready udp=\\d+ tcp=0\n").match(QString::fromLatin1(out)).hasMatch()) << out.data();

    // Refused until the console listens; then the board connects.
    Console console;
    ASSERT_EQ(console.listener.Listen({kLoopbackAddress, port}), 0);
    ASSERT_TRUE(console.TakeBoard());
    EXPECT_TRUE(console.Answer("B91B95;E;1S;L;\r\n", "B91B95;1S;1;\r\n")) << console.received;

    // Closed by the console: the board dials again.
    console.board.Close();
    ASSERT_TRUE(console.TakeBoard());
    EXPECT_TRUE(console.Answer("B91B95;E;1S;D;\r\n", "B91B95;1S;0;\r\n")) << console.received;

    simulator.write("quit\n");
    if (!simulator.waitForFinished(3000)) simulator.kill();
}

}  // namespace
