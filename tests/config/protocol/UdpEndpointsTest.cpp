// The broadcast sender and the listener on real sockets, inside the test's
// private network namespace (a broadcast loops back to local listeners). The
// cases that need Linux's own namespaces or texts are built only there.

#if defined(__linux__)
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "protocol/Adapters.h"
#include "protocol/Handover.h"
#include "protocol/UdpEndpoints.h"
#include "UdpPeer.h"

namespace orvalis::config {
namespace {

using testsupport::Received;
using testsupport::UdpPeer;

TEST(BroadcastSender, SendsEachDatagramWholeFromOneSourcePort) {
    UdpPeer board;
    BroadcastSender sender(kBroadcastAddress, board.Port());
    sender.Open();
    const std::string request = "KT-XL";
    const std::string write = "KT-XD" + std::string(60, '\x7f');
    const std::string control = std::string("RESET") + std::string("\x00\x1a\x2b\x3c\x4d\x5e", 6);

    std::vector<Received> got;
    for (const auto& datagram : {request, write, control}) {
        sender.Send(datagram);
        auto r = board.Receive();
        ASSERT_TRUE(r) << "datagram of " << datagram.size() << " bytes did not arrive";
        got.push_back(*r);
    }
    EXPECT_EQ(got[0].bytes, request);
    EXPECT_EQ(got[1].bytes.size(), 65u);
    EXPECT_EQ(got[1].bytes, write);
    EXPECT_EQ(got[2].bytes.size(), 11u);
    EXPECT_EQ(got[2].bytes, control);
    EXPECT_EQ(got[0].sourcePort, got[1].sourcePort);
    EXPECT_EQ(got[1].sourcePort, got[2].sourcePort);
}

TEST(BroadcastSender, SendWithoutOpenCreatesTheSocket) {
    UdpPeer board;
    BroadcastSender sender(kBroadcastAddress, board.Port());
    ASSERT_FALSE(sender.IsActive());
    sender.Send("KT-XL");
    EXPECT_TRUE(sender.IsActive());
    auto r = board.Receive();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->bytes, "KT-XL");

    sender.Close();
    EXPECT_FALSE(sender.IsActive());
    sender.Close();  // closing an inactive sender does nothing
    sender.Send("KT-XL");
    EXPECT_TRUE(board.Receive());
}

TEST(BroadcastSender, TooLongDatagramIsReported) {
    BroadcastSender sender(kBroadcastAddress, 9);
    EXPECT_EQ(testsupport::SocketErrorOf([&] { sender.Send(std::string(70000, 'x')); }), "Package Size Too Big.");
}

#if defined(__linux__)
TEST(BroadcastSender, SocketErrorTextCarriesNumberAndDescription) {
    EXPECT_EQ(SocketErrorText(EADDRINUSE), "Socket Error # 98\r\nAddress already in use.");
    EXPECT_EQ(SocketErrorText(ENETUNREACH), "Socket Error # 101\r\nNetwork is unreachable.");
}

// A namespace without a default route: the broadcast has nowhere to go.
TEST(BroadcastSender, NoRouteGivesTheSystemError) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string message;
        if (::unshare(CLONE_NEWNET) != 0) {
            message = std::string("unshare failed: ") + std::strerror(errno);
        } else {
            BroadcastSender sender;
            message = testsupport::SocketErrorOf([&] { sender.Send("KT-XL"); });
        }
        [[maybe_unused]] auto n = ::write(pipeFds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(message, "Socket Error # 101\r\nNetwork is unreachable.");
}
#endif

// The sender's adapters, as a test wants them: loopback made to look like a
// network card (the namespace has no other), and cards that are not there.
struct Adapters {
    NetworkAdapter nic;
    NetworkAdapter gone{"gone0", 999999, 0x0A090909, 0xFFFFFF00, true, true, false};
    NetworkAdapter alsoGone{"gone1", 999998, 0x0A080808, 0xFFFFFF00, true, true, false};

    Adapters() {
        for (const auto& a : ListAdapters())
            if (a.loopback) nic = a;
        nic.name = "nic0";
        nic.loopback = false;
        nic.broadcast = true;
    }
};

// The gone adapters above fail because their addresses are nowhere on this
// machine. Wine lets a socket bind to such an address and send from it, so
// under wine they cannot be made to fail (Windows itself refuses the bind).
constexpr bool kGoneAdaptersCanFail =
#ifdef _WIN32
    false;
#else
    true;
#endif

std::vector<std::string> FailingNames(const BroadcastSender& sender) {
    std::vector<std::string> names;
    for (const auto& f : sender.Failures()) names.push_back(f.adapter.name);
    return names;
}

TEST(BroadcastSender, AnInterfaceWithTwoAddressesGetsOneCopy) {
    UdpPeer board;
    Adapters adapters;
    NetworkAdapter secondAddress = adapters.nic;
    secondAddress.address = 0x7F000002;
    BroadcastSender sender(kBroadcastAddress, board.Port());
    sender.SetAdapterSource([&] { return std::vector<NetworkAdapter>{adapters.nic, secondAddress}; });
    sender.Send("KT-XL");
    sender.Send("end", adapters.nic.index);
    // Loopback keeps one socket's datagrams in order: a second copy would
    // come before "end".
    std::vector<std::string> got;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < 2; ++i) {
        const auto r = board.Receive();
        ASSERT_TRUE(r);
        got.push_back(r->bytes);
        ports.push_back(r->sourcePort);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"KT-XL", "end"})) << "one interface with two addresses is one send";
    EXPECT_EQ(ports[0], ports[1]);
    EXPECT_TRUE(sender.Failures().empty());
}

TEST(BroadcastSender, AnAdapterThatFailsBesideOneThatWorksIsNotedNotThrown) {
    if (!kGoneAdaptersCanFail) GTEST_SKIP() << "a socket binds to an address this machine does not have";
    UdpPeer board;
    Adapters a;
    BroadcastSender sender(kBroadcastAddress, board.Port());
    std::vector<NetworkAdapter> list = {a.gone, a.nic};
    sender.SetAdapterSource([&] { return list; });

    EXPECT_EQ(testsupport::SocketErrorOf([&] { sender.Send("KT-XL"); }), "no error");
    ASSERT_TRUE(board.Receive());
    ASSERT_EQ(sender.Failures().size(), 1u);
    EXPECT_EQ(sender.Failures()[0].adapter, a.gone);
    EXPECT_EQ(sender.Failures()[0].message, SocketErrorText(ENETUNREACH));

    // An action on the card that works does not try the other: the note stays.
    sender.Send("RESET", a.nic.index);
    ASSERT_TRUE(board.Receive());
    EXPECT_EQ(FailingNames(sender), std::vector<std::string>{"gone0"});

    // Once the card is gone from the system's list, its note goes too.
    list = {a.nic};
    sender.Send("KT-XL");
    ASSERT_TRUE(board.Receive());
    EXPECT_TRUE(sender.Failures().empty());
}

TEST(BroadcastSender, WhenEveryAdapterFailsOneErrorStandsForAll) {
    if (!kGoneAdaptersCanFail) GTEST_SKIP() << "a socket binds to an address this machine does not have";
    Adapters a;
    BroadcastSender sender(kBroadcastAddress, 9);
    sender.SetAdapterSource([&] { return std::vector<NetworkAdapter>{a.gone, a.alsoGone}; });
    EXPECT_EQ(testsupport::SocketErrorOf([&] { sender.Send("KT-XL"); }), SocketErrorText(ENETUNREACH));
    EXPECT_EQ(FailingNames(sender), (std::vector<std::string>{"gone1", "gone0"}));  // in interface order

    // An action whose adapter is no longer listed goes out on every one.
    EXPECT_EQ(testsupport::SocketErrorOf([&] { sender.Send("KT-XL", 12345u); }), SocketErrorText(ENETUNREACH));
    // On the one adapter named, only that one is tried.
    sender.SetAdapterSource([&] { return std::vector<NetworkAdapter>{a.gone, a.nic}; });
    EXPECT_EQ(testsupport::SocketErrorOf([&] { sender.Send("KT-XL", a.gone.index); }), SocketErrorText(ENETUNREACH));
    EXPECT_EQ(testsupport::SocketErrorOf([&] { sender.Send(std::string(70000, 'x'), a.nic.index); }),
              "Package Size Too Big.");
}

TEST(BroadcastSender, SendViaOneAdapterTriesThatOneAlone) {
    if (!kGoneAdaptersCanFail) GTEST_SKIP() << "a socket binds to an address this machine does not have";
    UdpPeer board;
    Adapters a;
    BroadcastSender sender(kBroadcastAddress, board.Port());
    sender.SetAdapterSource([&] { return std::vector<NetworkAdapter>{a.gone, a.nic}; });
    sender.SendVia("KT-XL", a.nic);
    const auto r = board.Receive();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->bytes, "KT-XL");
    EXPECT_EQ(testsupport::SocketErrorOf([&] { sender.SendVia("KT-XL", a.gone); }), SocketErrorText(ENETUNREACH));
    EXPECT_TRUE(sender.Failures().empty());
}

// Records every delivery with the thread it ran on.
struct Deliveries {
    std::vector<std::string> datagrams;
    bool allOnUiThread = true;

    UdpListener::Handler Handler() {
        return [this](const std::string& d) {
            allOnUiThread = allOnUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            datagrams.push_back(d);
        };
    }
};

class ListenerTest : public ::testing::Test {
protected:
    QObject context;
    Deliveries seen;
    UdpListener listener{&context, seen.Handler(), 0};
    UdpPeer board;

    void SetUp() override {
        listener.Open();
        ASSERT_TRUE(listener.IsActive());
        ASSERT_NE(listener.Port(), 0);
    }
    bool WaitFor(std::size_t count) {
        return QTest::qWaitFor([&] { return seen.datagrams.size() >= count; }, 3000);
    }
};

TEST_F(ListenerTest, DeliversInOrderOnTheUiThread) {
    for (int i = 0; i < 50; ++i) board.SendTo(listener.Port(), "datagram " + std::to_string(i));
    ASSERT_TRUE(WaitFor(50));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen.datagrams[static_cast<std::size_t>(i)], "datagram " + std::to_string(i));
    EXPECT_TRUE(seen.allOnUiThread);
}

TEST_F(ListenerTest, DropsOnlyDatagramsLongerThanTheBuffer) {
    const std::string full(8192, 'F');
    board.SendTo(listener.Port(), std::string(9000, 'x'));
    board.SendTo(listener.Port(), std::string());
    board.SendTo(listener.Port(), std::string(8193, 'y'));
    board.SendTo(listener.Port(), full);
    board.SendTo(listener.Port(), "end");
    // Loopback keeps one sender's datagrams in order: once "end" is here,
    // the two long ones have been received and dropped.
    ASSERT_TRUE(WaitFor(3));
    ASSERT_EQ(seen.datagrams.size(), 3u);
    EXPECT_EQ(seen.datagrams[0], std::string());
    EXPECT_EQ(seen.datagrams[1], full);
    EXPECT_EQ(seen.datagrams[2], "end");
}

TEST_F(ListenerTest, AnErrorInTheHandlerIsDroppedAndReceivingGoesOn) {
    QObject ctx;
    std::vector<std::string> got;
    UdpListener throwing(
        &ctx,
        [&](const std::string& d) {
            got.push_back(d);
            if (d == "bad") throw std::runtime_error("handler failed");
        },
        0);
    throwing.Open();
    board.SendTo(throwing.Port(), "bad");
    board.SendTo(throwing.Port(), "good");
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() >= 2; }, 3000));
    EXPECT_EQ(got, (std::vector<std::string>{"bad", "good"}));
}

TEST_F(ListenerTest, CloseIsPromptAndFinal) {
    QElapsedTimer clock;
    clock.start();
    listener.Close();
    EXPECT_LT(clock.elapsed(), 1100);
    EXPECT_FALSE(listener.IsActive());
    listener.Close();  // closing an inactive listener does nothing
}

TEST_F(ListenerTest, CloseDuringAHandOverRunsItAndReturns) {
    board.SendTo(listener.Port(), "in flight");
    // Without serving events, wait until the receive thread has handed the
    // datagram over and waits for the UI thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!listener.DeliveryWaiting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(listener.DeliveryWaiting());

    QElapsedTimer clock;
    clock.start();
    listener.Close();
    EXPECT_LT(clock.elapsed(), 1100);
    EXPECT_EQ(seen.datagrams, (std::vector<std::string>{"in flight"}));
    EXPECT_TRUE(seen.allOnUiThread);
    QCoreApplication::processEvents();  // the queued call finds nothing left
    EXPECT_EQ(seen.datagrams.size(), 1u);
}

TEST(Listener, TellsWhereEachDatagramCameFromAndArrived) {
    QObject context;
    std::vector<Arrival> arrivals;
    std::vector<std::string> datagrams;
    UdpListener listener(
        &context,
        [&](const std::string& d, const Arrival& a) {
            datagrams.push_back(d);
            arrivals.push_back(a);
        },
        0);
    listener.Open();
    UdpPeer board;
    board.SendTo(listener.Port(), std::string("KT-XL\0\x01", 7));
    board.SendTo(listener.Port(), std::string());
    ASSERT_TRUE(QTest::qWaitFor([&] { return datagrams.size() >= 2; }, 3000));
    EXPECT_EQ(datagrams, (std::vector<std::string>{std::string("KT-XL\0\x01", 7), ""}));
    std::uint32_t loopbackIndex = 0;
    for (const auto& a : ListAdapters())
        if (a.loopback) loopbackIndex = a.index;
    for (const Arrival& a : arrivals) {
        EXPECT_EQ(a.sourceAddress, 0x7F000001u);
        EXPECT_EQ(a.sourcePort, board.Port());
        EXPECT_EQ(a.interfaceIndex, loopbackIndex);
        EXPECT_EQ(a.localAddress, 0x7F000001u);
    }
}

TEST(Listener, ASecondListenerOnTheSamePortGetsTheBindMessage) {
    QObject context;
    UdpListener first(&context, nullptr, 0);
    first.Open();
    UdpListener second(&context, nullptr, first.Port());
    EXPECT_EQ(testsupport::SocketErrorOf([&] { second.Open(); }),
              "Could not bind socket. Address and port are already in use.");
    EXPECT_FALSE(second.IsActive());
}

}  // namespace
}  // namespace orvalis::config
