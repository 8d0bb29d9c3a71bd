// The TCP client on loopback, inside the private network namespace, and the
// text of its errors.
#include "LoopbackPeer.h"
#include "platform/TcpClient.h"

#include <QCoreApplication>
#include <QTest>

#include <gmock/gmock.h>

#include <atomic>
#include <cstring>
#include <condition_variable>
#include <mutex>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;
using testsupport::LoopbackPeer;

// Upper limit in milliseconds for one wait. qWaitFor returns as soon as its condition holds, so
// only a failing test spends all of it.
constexpr int kWait = 5000;

// The message carries the system's own number and text for the error.
TEST(SocketErrorMessage, CarriesTheSystemsNumberAndText) {
#if defined(_WIN32)
    // Winsock's numbering; the texts are the system's (wine's differ from
    // Windows'), without their final full stop.
    EXPECT_EQ(system::kConnectionRefused, 10061);
    EXPECT_EQ(system::kConnectionReset, 10054);
    EXPECT_EQ(system::kHostNotFound, 11001);
    const std::string text = system::ErrorText(system::kConnectionReset);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_EQ(SocketErrorMessage(system::kConnectionReset, "recv"),
              "Windows socket error: " + text + " (10054), on API 'recv'");
#else
    // The wording around the system's text is the same on both platforms; only the number and the
    // text differ.
    EXPECT_EQ(SocketErrorMessage(system::kConnectionReset, "recv"),
              "Windows socket error: Connection reset by peer (104), on API 'recv'");
    // A failed name lookup has its own negative numbers, apart from errno, so its text has to come
    // from the resolver's table and not from strerror.
    EXPECT_EQ(SocketErrorMessage(system::kHostNotFound, "ASync Lookup"),
              "Windows socket error: Name or service not known (-2), on API 'ASync Lookup'");
    EXPECT_EQ(SocketErrorMessage(system::kNetworkUnreachable, "connect"),
              "Windows socket error: Network is unreachable (101), on API 'connect'");
    EXPECT_EQ(SocketErrorMessage(system::kConnectionBroken, "send"),
              "Windows socket error: Broken pipe (32), on API 'send'");
#endif
}

// ---- TCP client ----

// Records the client's events by name, in order.
struct Recorder {
    std::vector<std::string> events;
    std::vector<std::pair<ErrorEvent, int>> errors;
    std::vector<std::string> failures;
    // Optional; lets a test rewrite the code as an application's handler could. It gets the
    // client's own variable by reference.
    std::function<void(int&)> changeCode;

    // The handlers capture this recorder's address, so it must not be copied or moved while the
    // client can still raise events. A test may replace a single handler afterwards, and that
    // event is then no longer recorded.
    explicit Recorder(TcpClient& client) {
        client.onLookup = [this] { events.push_back("Lookup"); };
        client.onConnecting = [this] { events.push_back("Connecting"); };
        client.onConnect = [this] { events.push_back("Connect"); };
        client.onDisconnect = [this] { events.push_back("Disconnect"); };
        client.onRead = [this] { events.push_back("Read"); };
        client.onWrite = [this] { events.push_back("Write"); };
        client.onError = [this](ErrorEvent kind, int& code) {
            events.push_back("Error");
            // Stored before changeCode runs, so errors keeps the code the client reported even
            // when the test then changes it.
            errors.emplace_back(kind, code);
            if (changeCode) changeCode(code);
        };
        client.onFailure = [this](const SocketError& e) { failures.push_back(e.what()); };
    }
};

// Gives each test a fresh peer, client and recorder. Client and test share one thread, so socket
// notices are handled only while a test waits in qWaitFor or calls Settle; between those calls the
// state stands still and can be checked without a race.
class Client : public ::testing::Test {
protected:
    void OpenTo(const std::string& host, std::uint16_t port) {
        client.SetHost(host);
        client.SetPort(port);
        client.Open();
    }
    void ConnectToPeer() {
        OpenTo("127.0.0.1", peer.Port());
        // Accept is tried only once the client reports its connection, and the wait repeats until
        // both hold. As the assertion sits in a helper, a failure returns from here and the
        // calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.Connected() && peer.Accept(); }, kWait));
    }

public:
    // Runs what the event loop holds now.
    static void Settle() {
        // Several passes, because handling one event can post another that a single pass might
        // leave behind.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

protected:
    LoopbackPeer peer;
    TcpClient client;
    // Declared after client, since it installs its handlers on an object that must already exist.
    Recorder rec{client};
};

TEST_F(Client, OpenRaisesLookupConnectingConnectWriteInOrder) {
    OpenTo("127.0.0.1", peer.Port());
    // Checked before any event is processed: Open itself has moved past the lookup to the connect.
    EXPECT_EQ(client.CurrentPhase(), Phase::Connecting);  // a dotted address needs no lookup
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.Connected(); }, kWait));
    Settle();
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Connecting", "Connect", "Write"));
    EXPECT_EQ(client.CurrentPhase(), Phase::Connected);

    OpenTo("127.0.0.1", peer.Port());  // opening an established connection does nothing
    Settle();
    // Still the four events from the first Open: not even a new Lookup was raised.
    EXPECT_EQ(rec.events.size(), 4u);
}

TEST_F(Client, ResolvesANameOffTheUiThread) {
    OpenTo("localhost", peer.Port());
    // The result is taken up through the event loop, which has not run since Open, so this holds
    // however quickly the name is resolved.
    EXPECT_EQ(client.CurrentPhase(), Phase::LookingUp);
    EXPECT_THAT(rec.events, ElementsAre("Lookup"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.Connected(); }, kWait));
    EXPECT_TRUE(peer.Accept());
}

TEST_F(Client, SendsAndReceivesEachPieceAsItArrives) {
    ConnectToPeer();
    // The count is in bytes: 12 characters up to the last semicolon plus CR and LF make 14.
    EXPECT_EQ(client.Send("B91B95;L;TE;\r\n"), 14u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received() == "B91B95;L;TE;\r\n"; }, kWait));

    std::vector<std::string> pieces;
    // Takes the place of the recorder's handler, so Read no longer appears in rec.events from here
    // on.
    client.onRead = [&] { pieces.push_back(client.Receive()); };
    peer.Send("B91B95;E;");
    // The first piece must be taken before the second is sent. TCP keeps no message boundaries,
    // and two quick sends could arrive as one read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pieces.size() == 1; }, kWait));
    // The explicit length of 7 is needed because the text holds a zero byte, where a plain C
    // string would end after "1E;".
    peer.Send(std::string("1E;\0\xFF\r\n", 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pieces.size() == 2; }, kWait));
    EXPECT_THAT(pieces, ElementsAre("B91B95;E;", std::string("1E;\0\xFF\r\n", 7)));
    EXPECT_EQ(client.Receive(), "");  // nothing left: no bytes, no failure
    EXPECT_TRUE(client.Connected());
}

TEST_F(Client, PausedReadingRaisesNoReadAndLosesNothing) {
    ConnectToPeer();
    std::string received;
    int reads = 0;
    client.onRead = [&] {
        ++reads;
        received += client.Receive();
    };
    client.PauseReading(true);
    // 614,400 bytes, more than one Receive takes, so the count of reads below can show that the
    // data came in pieces.
    const std::string flood(600 * 1024, 'z');
    peer.Send(flood);
    Settle();
    EXPECT_EQ(reads, 0);
    // Nothing more is sent after this, so resuming must by itself bring a Read for what is already
    // waiting.
    client.PauseReading(false);
    // Taken in pieces of at most kMaxReceive bytes, all of it, in order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == flood.size(); }, kWait));
    EXPECT_EQ(received, flood);
    EXPECT_GE(reads, 3);
}

TEST_F(Client, FullSendBufferLosesNoByteAndKeepsTheOrder) {
    LoopbackPeer slow(4096);
    OpenTo("127.0.0.1", slow.Port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.Connected() && slow.Accept(); }, kWait));
    // Stopped only after the connection is accepted; from here what the client sends piles up in
    // the socket buffers until they are full.
    slow.SetReading(false);

    std::string expected;
    int queuedLines = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string line = "L" + std::to_string(i) + ";" + std::string(20000, char('a' + i % 26)) + "\r\n";
        client.Send(line);
        expected += line;
        // Above zero means that the socket did not take everything and the client is keeping the
        // rest itself.
        if (client.PendingBytes() > 0) ++queuedLines;
    }
    ASSERT_GT(queuedLines, 0) << "the socket took everything: the buffer never filled";
    // Counted after the sends, so the comparison below sees just the event for the emptied queue:
    // one in all, not one for each queued line.
    const auto writesBefore = std::count(rec.events.begin(), rec.events.end(), "Write");

    slow.SetReading(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.Received().size() >= expected.size(); }, 30000));
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 8 MB.
    EXPECT_TRUE(slow.Received() == expected) << "bytes lost or out of order";
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.PendingBytes() == 0; }, kWait));
    Settle();
    // Write again once the kept bytes have all gone.
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "Write"), writesBefore + 1);
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Client, CloseOnAnEstablishedConnection) {
    ConnectToPeer();
    client.Close();
    // No event has been processed since Close: the phase change and the Disconnect event both
    // happen inside the call.
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.CurrentPhase(), Phase::Closed);
    EXPECT_EQ(rec.events.back(), "Disconnect");
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.SawEnd(); }, kWait));

    const auto count = rec.events.size();
    client.Close();  // closed: nothing, no event
    EXPECT_EQ(rec.events.size(), count);
}

TEST_F(Client, CloseWhileConnectingEndsTheAttempt) {
    OpenTo("127.0.0.1", peer.Port());
    ASSERT_EQ(client.CurrentPhase(), Phase::Connecting);
    client.Close();
    // Gives a late notice from the abandoned connect the chance to show up; a Connect or an Error
    // after the Disconnect would break the list below.
    Settle();
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Connecting", "Disconnect"));
    EXPECT_FALSE(client.Connected());
}

TEST_F(Client, AbandonRaisesNoEvent) {
    ConnectToPeer();
    const auto count = rec.events.size();
    // Ends the connection as Close does, and the peer sees its end too, but without the Disconnect
    // event.
    client.Abandon();
    EXPECT_EQ(rec.events.size(), count);
    EXPECT_FALSE(client.Connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.SawEnd(); }, kWait));
}

TEST_F(Client, PeerClosingRaisesDisconnect) {
    ConnectToPeer();
    peer.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.Connected(); }, kWait));
    EXPECT_EQ(rec.events.back(), "Disconnect");
    EXPECT_EQ(client.CurrentPhase(), Phase::Closed);
    // An orderly end by the peer is not an error, unlike the reset tested further down.
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Client, RefusedAttemptFailsLaterWithoutDisconnect) {
    OpenTo("127.0.0.1", testsupport::ClosedPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.failures.empty(); }, kWait));
    // No Disconnect follows the Error here, though a failed lookup does raise one. Open had
    // already returned, so the failure arrives through onFailure and not as an exception.
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Connecting", "Error"));
    EXPECT_THAT(rec.errors, ElementsAre(std::pair(ErrorEvent::Connect, system::kConnectionRefused)));
    EXPECT_THAT(rec.failures, ElementsAre("Asynchronous socket error " + std::to_string(system::kConnectionRefused)));
    EXPECT_EQ(client.CurrentPhase(), Phase::Closed);
}

TEST_F(Client, ACodeSetToZeroByTheHandlerReportsNothing) {
    rec.changeCode = [](int& code) { code = 0; };
    OpenTo("127.0.0.1", testsupport::ClosedPort());
    // Waits for the error, not for a failure as the test above does, because with the code at zero
    // no failure comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.errors.empty(); }, kWait));
    Settle();
    EXPECT_TRUE(rec.failures.empty());
    EXPECT_EQ(client.CurrentPhase(), Phase::Closed);
    client.SetHost("");
    // The handler's zero counts inside Open as well: the empty host, which otherwise makes Open
    // throw, now passes without an exception.
    EXPECT_NO_THROW(client.Open());
}

TEST_F(Client, ResetIsAnErrorNoticeThenTheNextSendFails) {
    ConnectToPeer();
    peer.Reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.failures.empty(); }, kWait));
    // Noticed by the event loop and not by a call of the test's, so the kind is General; a reset
    // met inside Receive has the kind Receive.
    EXPECT_THAT(rec.errors, ElementsAre(std::pair(ErrorEvent::General, system::kConnectionReset)));
    EXPECT_THAT(rec.failures, ElementsAre("Asynchronous socket error " + std::to_string(system::kConnectionReset)));
    Settle();
    // The notice alone does not close the client. It still counts as connected until the next call
    // on the socket fails.
    EXPECT_TRUE(client.Connected());  // the notice is dropped
    EXPECT_EQ(rec.errors.size(), 1u);

    // Leaves only the events of the failing Send for the check below.
    rec.events.clear();
    try {
        client.Send("B91B95;L;TE;\r\n");
        FAIL() << "the send after a reset succeeded";
    } catch (const SocketError& e) {
        EXPECT_EQ(std::string(e.what()), SocketErrorMessage(system::kConnectionBroken, "send"));
    }
    EXPECT_THAT(rec.events, ElementsAre("Error", "Disconnect"));
    // The code is now that of a broken pipe: the reset itself was already reported by the notice,
    // and the send finds a connection that has ended.
    EXPECT_EQ(rec.errors.back(), std::pair(ErrorEvent::Send, system::kConnectionBroken));
    EXPECT_FALSE(client.Connected());
}

TEST_F(Client, ReceiveThatFailsClosesTheConnection) {
    ConnectToPeer();
    peer.Reset();  // on loopback the reset has arrived when this returns
    try {
        // Called before any event is processed, so recv meets the reset first and it is thrown
        // from here. Had the event loop run in between, the notice would have taken it as a
        // General error.
        client.Receive();
        FAIL() << "receive after a reset succeeded";
    } catch (const SocketError& e) {
        EXPECT_EQ(std::string(e.what()), SocketErrorMessage(system::kConnectionReset, "recv"));
    }
    EXPECT_EQ(rec.errors.back(), std::pair(ErrorEvent::Receive, system::kConnectionReset));
    EXPECT_EQ(rec.events.back(), "Disconnect");
    EXPECT_FALSE(client.Connected());
}

TEST_F(Client, EmptyHostFailsInsideOpen) {
    client.SetHost("");
    client.SetPort(peer.Port());
    try {
        client.Open();
        FAIL() << "opened an empty host";
    } catch (const SocketError& e) {
        EXPECT_EQ(std::string(e.what()), "No address specified");
    }
    // All three events are raised before the exception leaves Open, so the handlers see the client
    // close before the caller can catch anything.
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Error", "Disconnect"));
    EXPECT_THAT(rec.errors, ElementsAre(std::pair(ErrorEvent::Lookup, kNoAddressError)));
    EXPECT_EQ(client.CurrentPhase(), Phase::Closed);
}

TEST_F(Client, NameThatCannotBeResolved) {
    // An empty label: the resolver refuses it without asking any server.
    OpenTo("no..such", peer.Port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.failures.empty(); }, kWait));
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Error", "Disconnect"));
    EXPECT_THAT(rec.errors, ElementsAre(std::pair(ErrorEvent::Lookup, system::kHostNotFound)));
    // A failed lookup is reported with the full system message, where a refused connection gives
    // just "Asynchronous socket error" and the number.
    EXPECT_THAT(rec.failures, ElementsAre(SocketErrorMessage(system::kHostNotFound, "ASync Lookup")));
    EXPECT_EQ(client.CurrentPhase(), Phase::Closed);
}

TEST(ClientSeam, ConnectThatFailsAtOnce) {
    SocketSystem sockets = SystemSockets();
    // Only connect is replaced; the other socket calls stay the system's. It fails before Open
    // returns, a case that a real connect on loopback does not give on demand.
    sockets.connect = [](system::StreamSocket&, std::uint32_t, std::uint16_t) { return system::kNetworkUnreachable; };
    TcpClient client(nullptr, sockets);
    Recorder rec(client);
    client.SetHost("127.0.0.1");
    client.SetPort(testsupport::ClosedPort());
    try {
        client.Open();
        FAIL() << "the failing connect went unnoticed";
    } catch (const SocketError& e) {
        EXPECT_EQ(std::string(e.what()), SocketErrorMessage(system::kNetworkUnreachable, "connect"));
    }
    // There is no Error event in this list: a connect that fails at once is told by the exception
    // and the Disconnect.
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Connecting", "Disconnect"));
    EXPECT_EQ(client.CurrentPhase(), Phase::Closed);
}

// A resolver that holds every lookup until the test lets it go.
class HeldResolver {
public:
    // Blocks its caller, so it must run on another thread than the test's, which is the one that
    // calls Release. The host is noted before the wait, so Calls counts lookups begun, not lookups
    // finished.
    LookupResult Resolve(const std::string& host) {
        std::unique_lock lock(mutex_);
        hosts_.push_back(host);
        changed_.notify_all();
        // The condition covers false wake-ups and also a lookup that begins after Release, which
        // then does not wait at all.
        changed_.wait(lock, [&] { return released_; });
        LookupResult result;
        // Every name leads to loopback, so the made-up hosts in the tests reach the local peer
        // without any name server.
        result.address = system::kLoopbackAddress;
        return result;
    }
    void Release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::size_t Calls() {
        const std::lock_guard lock(mutex_);
        return hosts_.size();
    }
    ~HeldResolver() { Release(); }

private:
    // Guards hosts_ and released_, which the lookup threads and the test's thread share.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> hosts_;
    // Goes from false to true once and is not set back: one Release lets all lookups go, present
    // and later ones.
    bool released_ = false;
};

SocketSystem HeldSystem(const std::shared_ptr<HeldResolver>& resolver) {
    SocketSystem system = SystemSockets();
    // The lambda holds its own shared_ptr, so the resolver lives as long as any copy of this
    // function. The tests count these owners to learn when the lookups are over.
    system.resolve = [resolver](const std::string& host) { return resolver->Resolve(host); };
    return system;
}

// A client whose lookups wait for the test, and a peer to connect to.
class HeldLookup : public ::testing::Test {
protected:
    // The members are built before this body runs, so the peer already has its port.
    HeldLookup() { client.SetPort(peer.Port()); }
    void OpenTo(const std::string& host) {
        client.SetHost(host);
        client.Open();
    }
    // Every lookup has ended once only the test and the client hold the
    // resolver; then what they posted has been run.
    void LookupsEnded() {
        // The two owners are the fixture's pointer and the function kept in the client. The wait
        // must come before Settle; otherwise a lookup still running could post its result after
        // the last pass.
        ASSERT_TRUE(QTest::qWaitFor([&] { return resolver.use_count() == 2; }, kWait));
        Client::Settle();
    }

    // Must stay ahead of client, whose initializer reads it; likewise client must stay ahead of
    // rec.
    std::shared_ptr<HeldResolver> resolver = std::make_shared<HeldResolver>();
    LoopbackPeer peer;
    TcpClient client{nullptr, HeldSystem(resolver)};
    Recorder rec{client};
};

TEST_F(HeldLookup, SecondOpenWhileLookingUpLeavesOneAttempt) {
    OpenTo("first.example");
    OpenTo("second.example");
    // Both lookups must be under way before the release, so that two results come back and the
    // client has to tell the outdated one from the current one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolver->Calls() == 2; }, kWait));
    resolver->Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.Connected(); }, kWait));
    LookupsEnded();
    // The second Open replaces the first quietly: two Lookups, no Disconnect between them, and a
    // single connect.
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Lookup", "Connecting", "Connect", "Write"));
    EXPECT_TRUE(peer.Accept());
    EXPECT_FALSE(peer.AnotherConnectionWaiting());
}

TEST_F(HeldLookup, CloseWhileLookingUpDropsTheResult) {
    OpenTo("board.example");
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolver->Calls() == 1; }, kWait));
    client.Close();
    // Close does not wait for the lookup, which is still held at this point.
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Disconnect"));
    resolver->Release();
    LookupsEnded();  // nothing of the abandoned lookup may come back
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Disconnect"));
    EXPECT_EQ(client.CurrentPhase(), Phase::Closed);
    EXPECT_FALSE(peer.AnotherConnectionWaiting());
}

TEST(ClientSeam, ClientGoneBeforeItsLookupEnds) {
    auto resolver = std::make_shared<HeldResolver>();
    // Declared outside the inner block, so the handlers can still write to it while the client is
    // being destroyed.
    std::vector<std::string> events;
    {
        TcpClient client(nullptr, HeldSystem(resolver));
        client.onLookup = [&] { events.push_back("Lookup"); };
        client.onConnecting = [&] { events.push_back("Connecting"); };
        client.onDisconnect = [&] { events.push_back("Disconnect"); };
        client.SetHost("board.example");
        client.Open();
        // The client may go only once the worker is inside Resolve; otherwise the test would not
        // cover a lookup that outlives its client.
        ASSERT_TRUE(QTest::qWaitFor([&] { return resolver->Calls() == 1; }, kWait));
    }
    resolver->Release();
    // The worker ends without an owner to post to (the sanitizers watch it).
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolver.use_count() == 1; }, kWait));
    // Would run anything the worker had still posted, so that it shows up in the check below.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // No Disconnect either: destroying the client during a lookup raises no event.
    EXPECT_THAT(events, ElementsAre("Lookup"));
}

}  // namespace
}  // namespace orvalis::manager
