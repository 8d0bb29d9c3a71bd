// The console's wait for a board in client mode below the window: the
// listener hands a board's connection to the TCP client, which then works
// as after an open; a second board is refused while the first is up; the
// wait goes on after the board leaves. Loopback, in the private namespace,
// natively and under wine.
#include "LoopbackPeer.h"
#include "platform/BoardListener.h"
#include "platform/TcpClient.h"
#include "system/Error.h"
#include "system/Listener.h"
#include "system/Stream.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvalis::manager {
namespace {

constexpr int kWait = 5000;

// A board that dials the console.
struct Board {
    system::StreamSocket socket;
    std::string received;
    bool ended = false;

    bool Dial(std::uint16_t port) { return testsupport::DialLoopback(socket, port); }
    std::uint16_t Port() const {
        system::Endpoint local;
        socket.LocalEndpoint(local);
        return local.port;
    }
    // Reads what has come; notes the console's end of the connection.
    void Read() {
        char buffer[256];
        for (;;) {
            std::size_t got = 0;
            const int e = socket.Receive(buffer, sizeof buffer, got);
            if (system::WouldBlock(e)) return;
            if (e != 0 || got == 0) {
                ended = true;
                return;
            }
            received.append(buffer, got);
        }
    }
};

struct Events {
    std::vector<std::string> seen;
    void Add(std::string e) { seen.push_back(std::move(e)); }
    std::size_t Count(const std::string& e) const {
        return static_cast<std::size_t>(std::count(seen.begin(), seen.end(), e));
    }
};

TEST(BoardListener, HandsTheBoardToTheClientRefusesASecondAndWaitsOn) {
    TcpClient client;
    BoardListener listener;
    Events events;
    client.onConnect = [&] { events.Add("connect"); };
    client.onWrite = [&] { events.Add("write"); };
    client.onDisconnect = [&] { events.Add("disconnect"); };
    client.onRead = [&] { events.Add("read " + client.Receive()); };
    listener.busy = [&] { return client.CurrentPhase() != Phase::Closed; };
    listener.onAccept = [&](system::StreamSocket& connection, system::Endpoint peer) {
        events.Add("accept " + std::to_string(peer.port));
        client.Adopt(std::move(connection));
    };
    listener.onRefused = [&](system::Endpoint peer) { events.Add("refused " + std::to_string(peer.port)); };

    const std::uint16_t port = testsupport::ClosedPort();
    listener.Listen({system::kLoopbackAddress, port});
    ASSERT_TRUE(listener.Listening());
    EXPECT_EQ(listener.Port(), port);

    Board board;
    ASSERT_TRUE(board.Dial(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.Count("write") == 1; }, kWait));
    EXPECT_EQ(events.seen, (std::vector<std::string>{"accept " + std::to_string(board.Port()), "connect", "write"}));
    EXPECT_TRUE(client.Connected());

    // A line goes out to the board, its answer comes back.
    client.Send("B91B95;E;1S;L;\r\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            board.Read();
            return board.received == "B91B95;E;1S;L;\r\n";
        },
        kWait))
        << board.received;
    std::size_t sent = 0;
    board.socket.Send("B91B95;1S;1;\r\n", sent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.Count("read B91B95;1S;1;\r\n") == 1; }, kWait));

    // A second board while the first is up: refused, and it sees the end.
    Board second;
    ASSERT_TRUE(second.Dial(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.Count("refused " + std::to_string(second.Port())) == 1; }, kWait));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            second.Read();
            return second.ended;
        },
        kWait));
    EXPECT_TRUE(client.Connected());

    // The board leaves; the wait goes on and takes it again.
    board.socket.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.Count("disconnect") == 1; }, kWait));
    EXPECT_TRUE(listener.Listening());
    Board again;
    ASSERT_TRUE(again.Dial(port));
    EXPECT_TRUE(QTest::qWaitFor([&] { return events.Count("accept " + std::to_string(again.Port())) == 1; }, kWait));
    EXPECT_TRUE(QTest::qWaitFor([&] { return events.Count("connect") == 2; }, kWait));

    listener.Stop();
    EXPECT_FALSE(listener.Listening());
    Board late;
    EXPECT_FALSE(late.Dial(port));
}

TEST(BoardListener, AHeldPortIsRefusedNamingIt) {
    system::ListeningSocket holder;
    ASSERT_EQ(holder.Listen({system::kAnyAddress, 0}), 0);
    system::Endpoint held;
    holder.LocalEndpoint(held);
    BoardListener listener;
    try {
        listener.Listen({0, held.port});
        ADD_FAILURE() << "listened on a held port";
    } catch (const SocketError& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("A porta TCP " + std::to_string(held.port) + " j\xE1 est\xE1 em uso por ", 0),
            0u)
            << e.what();
    }
    EXPECT_FALSE(listener.Listening());
}

}  // namespace
}  // namespace orvalis::manager
