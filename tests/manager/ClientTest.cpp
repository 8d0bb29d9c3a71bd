// The TCP client on loopback, inside the private network namespace, and the
// Windows-1252 text of the log view.
#include "LoopbackPeer.h"
#include "platform/TcpClient.h"
#include "platform/Text1252.h"

#include <QCoreApplication>
#include <QTest>

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;
using test::LoopbackPeer;

// Upper limit in milliseconds for an ordinary wait. qWaitFor runs the event loop while it polls
// and returns once its condition holds, so a generous limit costs time only when a test fails.
constexpr int kWait = 5000;

// ---- log view text ----

struct RenderRow {
    // Also becomes the test's name suffix through the lambda below, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    // Built from a plain literal, this ends at the first NUL; a row with an embedded NUL must pass
    // its length, as "nul_shown" does with 3.
    std::string bytes;
    QString shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RenderRow.
void PrintTo(const RenderRow& row, std::ostream* os) { *os << row.name; }

class LogText : public ::testing::TestWithParam<RenderRow> {};

TEST_P(LogText, ShowsEveryByte) { EXPECT_EQ(logText(GetParam().bytes), GetParam().shown); }

// Only CR LF and a lone LF become line breaks. In "\r\r\n" the first CR is shown as U+240D and the
// remaining pair makes one break. A control byte is shown as U+2400 plus its value, so 0x1B gives
// U+241B; DEL (0x7F) falls outside that sum and is U+2421. When adding rows, remember that a \x
// escape swallows every hex digit after it.
INSTANTIATE_TEST_SUITE_P(
    Rows, LogText,
    ::testing::Values(
        RenderRow{"plain", "[Info] Lookup...", u"[Info] Lookup..."_qs},
        RenderRow{"crlf_is_a_line_break", "[Txd] B91B95;E;1S;L;\r\n", u"[Txd] B91B95;E;1S;L;\n"_qs},
        RenderRow{"lone_lf_is_a_line_break", "a\nb", u"a\nb"_qs},
        RenderRow{"lone_cr_shown", "a\rb", u"a\u240Db"_qs},
        RenderRow{"nul_shown", std::string("a\0b", 3), u"a\u2400b"_qs},
        RenderRow{"controls_and_del_shown", "\x01\t\x1B\x7F", u"\u2401\u2409\u241B\u2421"_qs},
        RenderRow{"cr_cr_lf", "\r\r\n", u"\u240D\n"_qs},
        RenderRow{"windows_1252_high_half", "\x80\x8A\x9F\xA0\xE3\xE7\xFF", u"\u20AC\u0160\u0178\u00A0\u00E3\u00E7\u00FF"_qs},
        RenderRow{"undefined_bytes_shown", "\x81\x8D\x8F\x90\x9D", u"<81><8D><8F><90><9D>"_qs},
        RenderRow{"portuguese_entry", "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida...",
                  u"[Info] Conexão não está estabelecida..."_qs}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Windows1252, FieldTextToBytesAndBack) {
    EXPECT_EQ(toWindows1252(u"B91B95;ação€"_qs), "B91B95;a\xE7\xE3o\x80");
    // The first letter is one unit and U+1F600 is a surrogate pair, so 1 + 2 question marks come
    // before the x.
    EXPECT_EQ(toWindows1252(u"ł\U0001F600x"_qs), "???x");  // no byte for these: one "?" per UTF-16 unit
    EXPECT_EQ(fromWindows1252("a\xE7\xE3o\x80"), u"ação€"_qs);
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
}

// The message carries the system's own number and text for the error.
TEST(SocketErrorMessage, CarriesTheSystemsNumberAndText) {
#if defined(_WIN32)
    // Winsock's numbering; the texts are the system's (wine's differ from
    // Windows'), without their final full stop.
    EXPECT_EQ(platform::kConnectionRefused, 10061);
    EXPECT_EQ(platform::kConnectionReset, 10054);
    EXPECT_EQ(platform::kHostNotFound, 11001);
    const std::string text = platform::ErrorText(platform::kConnectionReset);
    // Has to stop the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_EQ(socketErrorMessage(platform::kConnectionReset, "recv"),
              "Windows socket error: " + text + " (10054), on API 'recv'");
#else
    // The prefix stays the same on this platform; only the number and the text come from the
    // system.
    EXPECT_EQ(socketErrorMessage(platform::kConnectionReset, "recv"),
              "Windows socket error: Connection reset by peer (104), on API 'recv'");
    // Lookup failures carry getaddrinfo's codes, which are negative in glibc and have their own
    // texts, apart from the errno values in the neighbouring cases.
    EXPECT_EQ(socketErrorMessage(platform::kHostNotFound, "ASync Lookup"),
              "Windows socket error: Name or service not known (-2), on API 'ASync Lookup'");
    EXPECT_EQ(socketErrorMessage(platform::kNetworkUnreachable, "connect"),
              "Windows socket error: Network is unreachable (101), on API 'connect'");
    EXPECT_EQ(socketErrorMessage(platform::kConnectionBroken, "send"),
              "Windows socket error: Broken pipe (32), on API 'send'");
#endif
}

// ---- TCP client ----

// Records the client's events by name, in order.
struct Recorder {
    std::vector<std::string> events;
    // Holds each code as the client passed it in, before changeCode can alter it.
    std::vector<std::pair<ErrorEvent, int>> errors;
    std::vector<std::string> failures;
    // Optional hook that may overwrite the client's code through the reference; left empty, the
    // code goes back unchanged.
    std::function<void(int&)> changeCode;

    // The handlers capture this, so a Recorder must stay where it was built and the client must
    // raise no event after it is gone. A test that later assigns one of these handlers itself,
    // such as onRead, replaces the recording of that event.
    explicit Recorder(TcpClient& client) {
        client.onLookup = [this] { events.push_back("Lookup"); };
        client.onConnecting = [this] { events.push_back("Connecting"); };
        client.onConnect = [this] { events.push_back("Connect"); };
        client.onDisconnect = [this] { events.push_back("Disconnect"); };
        client.onRead = [this] { events.push_back("Read"); };
        client.onWrite = [this] { events.push_back("Write"); };
        client.onError = [this](ErrorEvent kind, int& code) {
            events.push_back("Error");
            errors.emplace_back(kind, code);
            if (changeCode) changeCode(code);
        };
        client.onFailure = [this](const SocketError& e) { failures.push_back(e.what()); };
    }
};

class Client : public ::testing::Test {
protected:
    void openTo(const std::string& host, std::uint16_t port) {
        client.setHost(host);
        client.setPort(port);
        client.open();
    }
    void connectToPeer() {
        openTo("127.0.0.1", peer.port());
        // accept() is polled only after the client side is connected, because && stops at the
        // first false.
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.connected() && peer.accept(); }, kWait));
    }
public:
    // Runs what the event loop holds now.
    static void settle() {
        // Several passes, because handling one event can post another. This does not wait for time
        // to pass, so it suits checks that nothing more happens. It is public because HeldLookup,
        // which is not derived from Client, calls it too.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

protected:
    LoopbackPeer peer;
    TcpClient client;
    // Must be declared after client, which its initializer hooks into.
    Recorder rec{client};
};

TEST_F(Client, OpenRaisesLookupConnectingConnectWriteInOrder) {
    openTo("127.0.0.1", peer.port());
    EXPECT_EQ(client.phase(), Phase::Connecting);  // a dotted address needs no lookup
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.connected(); }, kWait));
    settle();
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Connecting", "Connect", "Write"));
    EXPECT_EQ(client.phase(), Phase::Connected);

    openTo("127.0.0.1", peer.port());  // opening an established connection does nothing
    settle();
    EXPECT_EQ(rec.events.size(), 4u);
}

TEST_F(Client, ResolvesANameOffTheUiThread) {
    openTo("localhost", peer.port());
    // No race with the worker: its result comes back through the event loop, which has not run
    // since open().
    EXPECT_EQ(client.phase(), Phase::LookingUp);
    EXPECT_THAT(rec.events, ElementsAre("Lookup"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.connected(); }, kWait));
    EXPECT_TRUE(peer.accept());
}

TEST_F(Client, SendsAndReceivesEachPieceAsItArrives) {
    connectToPeer();
    // 12 characters plus CR and LF make 14.
    EXPECT_EQ(client.send("B91B95;L;TE;\r\n"), 14u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received() == "B91B95;L;TE;\r\n"; }, kWait));

    std::vector<std::string> pieces;
    client.onRead = [&] { pieces.push_back(client.receive()); };
    peer.send("B91B95;E;");
    // The second piece is sent only after the first was read; otherwise TCP could deliver both in
    // one receive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pieces.size() == 1; }, kWait));
    // The explicit length 7 keeps the NUL and what follows it: "1E;" is 3 bytes, then NUL, 0xFF,
    // CR and LF.
    peer.send(std::string("1E;\0\xFF\r\n", 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pieces.size() == 2; }, kWait));
    EXPECT_THAT(pieces, ElementsAre("B91B95;E;", std::string("1E;\0\xFF\r\n", 7)));
    EXPECT_EQ(client.receive(), "");  // nothing left: no bytes, no failure
    EXPECT_TRUE(client.connected());
}

TEST_F(Client, PausedReadingRaisesNoReadAndLosesNothing) {
    connectToPeer();
    std::string received;
    int reads = 0;
    client.onRead = [&] {
        ++reads;
        received += client.receive();
    };
    client.pauseReading(true);
    const std::string flood(600 * 1024, 'z');
    peer.send(flood);
    settle();
    EXPECT_EQ(reads, 0);
    // Resuming has to raise Read for bytes that arrived during the pause, even if nothing new
    // comes in.
    client.pauseReading(false);
    // Taken in pieces of at most kMaxReceive bytes, all of it, in order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == flood.size(); }, kWait));
    EXPECT_EQ(received, flood);
    // A lower bound only, since the piece sizes depend on how the 614400 bytes arrive.
    EXPECT_GE(reads, 3);
}

TEST_F(Client, FullSendBufferLosesNoByteAndKeepsTheOrder) {
    LoopbackPeer slow(4096);
    openTo("127.0.0.1", slow.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.connected() && slow.accept(); }, kWait));
    // With the peer not reading, sent bytes back up until the client has to keep some itself.
    slow.setReading(false);

    std::string expected;
    int queuedLines = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string line = "L" + std::to_string(i) + ";" + std::string(20000, char('a' + i % 26)) + "\r\n";
        client.send(line);
        expected += line;
        if (client.pendingBytes() > 0) ++queuedLines;
    }
    ASSERT_GT(queuedLines, 0) << "the socket took everything: the buffer never filled";
    // Counted before the peer reads again, so that the one Write raised by the drained buffer can
    // be told from earlier ones.
    const auto writesBefore = std::count(rec.events.begin(), rec.events.end(), "Write");

    slow.setReading(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.received().size() >= expected.size(); }, 30000));
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 8 MB.
    EXPECT_TRUE(slow.received() == expected) << "bytes lost or out of order";
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.pendingBytes() == 0; }, kWait));
    settle();
    // Write again once the kept bytes have all gone.
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "Write"), writesBefore + 1);
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Client, CloseOnAnEstablishedConnection) {
    connectToPeer();
    client.close();
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.phase(), Phase::Closed);
    // Checked without running the event loop: close() raises Disconnect before it returns.
    EXPECT_EQ(rec.events.back(), "Disconnect");
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.sawEnd(); }, kWait));

    const auto count = rec.events.size();
    client.close();  // closed: nothing, no event
    EXPECT_EQ(rec.events.size(), count);
}

TEST_F(Client, CloseWhileConnectingEndsTheAttempt) {
    openTo("127.0.0.1", peer.port());
    ASSERT_EQ(client.phase(), Phase::Connecting);
    client.close();
    // Gives a connect that was already under way the chance to report; no Connect may follow the
    // close.
    settle();
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Connecting", "Disconnect"));
    EXPECT_FALSE(client.connected());
}

TEST_F(Client, AbandonRaisesNoEvent) {
    connectToPeer();
    const auto count = rec.events.size();
    // Unlike close(), this ends the connection without Disconnect, yet the peer still sees the
    // end.
    client.abandon();
    EXPECT_EQ(rec.events.size(), count);
    EXPECT_FALSE(client.connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.sawEnd(); }, kWait));
}

TEST_F(Client, PeerClosingRaisesDisconnect) {
    connectToPeer();
    peer.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.connected(); }, kWait));
    EXPECT_EQ(rec.events.back(), "Disconnect");
    EXPECT_EQ(client.phase(), Phase::Closed);
    // An orderly end by the peer is no error; Disconnect alone reports it.
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Client, RefusedAttemptFailsLaterWithoutDisconnect) {
    openTo("127.0.0.1", test::closedPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.failures.empty(); }, kWait));
    // Error is the last event here. A failed lookup, or closing during the attempt, does end with
    // Disconnect.
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Connecting", "Error"));
    EXPECT_THAT(rec.errors, ElementsAre(std::pair(ErrorEvent::Connect, platform::kConnectionRefused)));
    EXPECT_THAT(rec.failures, ElementsAre("Asynchronous socket error " + std::to_string(platform::kConnectionRefused)));
    EXPECT_EQ(client.phase(), Phase::Closed);
}

TEST_F(Client, ACodeSetToZeroByTheHandlerReportsNothing) {
    rec.changeCode = [](int& code) { code = 0; };
    openTo("127.0.0.1", test::closedPort());
    // Waits on errors, because failures is expected to stay empty and could not signal the end of
    // the attempt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.errors.empty(); }, kWait));
    settle();
    EXPECT_TRUE(rec.failures.empty());
    EXPECT_EQ(client.phase(), Phase::Closed);
    client.setHost("");
    // The hook is still set, so the lookup error that an empty host raises inside open() is zeroed
    // as well and nothing is thrown.
    EXPECT_NO_THROW(client.open());
}

TEST_F(Client, ResetIsAnErrorNoticeThenTheNextSendFails) {
    connectToPeer();
    peer.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.failures.empty(); }, kWait));
    EXPECT_THAT(rec.errors, ElementsAre(std::pair(ErrorEvent::General, platform::kConnectionReset)));
    EXPECT_THAT(rec.failures, ElementsAre("Asynchronous socket error " + std::to_string(platform::kConnectionReset)));
    settle();
    EXPECT_TRUE(client.connected());  // the notice is dropped
    EXPECT_EQ(rec.errors.size(), 1u);

    // Leaves only the events of the failing send for the comparison below.
    rec.events.clear();
    try {
        client.send("B91B95;L;TE;\r\n");
        FAIL() << "the send after a reset succeeded";
    } catch (const SocketError& e) {
        // The code is now kConnectionBroken: the notice has already consumed the pending reset, so
        // the send meets a connection that is simply gone.
        EXPECT_EQ(std::string(e.what()), socketErrorMessage(platform::kConnectionBroken, "send"));
    }
    // Both events are raised before the exception reaches the caller.
    EXPECT_THAT(rec.events, ElementsAre("Error", "Disconnect"));
    EXPECT_EQ(rec.errors.back(), std::pair(ErrorEvent::Send, platform::kConnectionBroken));
    EXPECT_FALSE(client.connected());
}

TEST_F(Client, ReceiveThatFailsClosesTheConnection) {
    connectToPeer();
    peer.reset();  // on loopback the reset has arrived when this returns
    try {
        // Called before the event loop runs, so recv itself meets the reset; otherwise the error
        // notice would take it first, as in the test above.
        client.receive();
        FAIL() << "receive after a reset succeeded";
    } catch (const SocketError& e) {
        EXPECT_EQ(std::string(e.what()), socketErrorMessage(platform::kConnectionReset, "recv"));
    }
    EXPECT_EQ(rec.errors.back(), std::pair(ErrorEvent::Receive, platform::kConnectionReset));
    EXPECT_EQ(rec.events.back(), "Disconnect");
    EXPECT_FALSE(client.connected());
}

TEST_F(Client, EmptyHostFailsInsideOpen) {
    client.setHost("");
    client.setPort(peer.port());
    try {
        // An empty host is refused on the calling thread, so the failure is thrown from open(); a
        // name that fails to resolve is reported later through onFailure.
        client.open();
        FAIL() << "opened an empty host";
    } catch (const SocketError& e) {
        EXPECT_EQ(std::string(e.what()), "No address specified");
    }
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Error", "Disconnect"));
    EXPECT_THAT(rec.errors, ElementsAre(std::pair(ErrorEvent::Lookup, kNoAddressError)));
    EXPECT_EQ(client.phase(), Phase::Closed);
}

TEST_F(Client, NameThatCannotBeResolved) {
    // An empty label: the resolver refuses it without asking any server.
    openTo("no..such", peer.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.failures.empty(); }, kWait));
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Error", "Disconnect"));
    EXPECT_THAT(rec.errors, ElementsAre(std::pair(ErrorEvent::Lookup, platform::kHostNotFound)));
    // A failed lookup reports the full message with the call's name, where a refused connect gives
    // only "Asynchronous socket error" and the number.
    EXPECT_THAT(rec.failures, ElementsAre(socketErrorMessage(platform::kHostNotFound, "ASync Lookup")));
    EXPECT_EQ(client.phase(), Phase::Closed);
}

TEST(ClientSeam, ConnectThatFailsAtOnce) {
    SocketSystem system = systemSockets();
    // Only connect is replaced; the other functions stay the system's. The dotted address needs no
    // lookup, so open() reaches this stub directly.
    system.connect = [](platform::StreamSocket&, std::uint32_t, std::uint16_t) {
        return platform::kNetworkUnreachable;
    };
    TcpClient client(nullptr, system);
    Recorder rec(client);
    client.setHost("127.0.0.1");
    client.setPort(test::closedPort());
    try {
        client.open();
        FAIL() << "the failing connect went unnoticed";
    } catch (const SocketError& e) {
        EXPECT_EQ(std::string(e.what()), socketErrorMessage(platform::kNetworkUnreachable, "connect"));
    }
    // No Error event here: a connect that fails at once is reported by the exception, with
    // Disconnect raised before it.
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Connecting", "Disconnect"));
    EXPECT_EQ(client.phase(), Phase::Closed);
}

// A resolver that holds every lookup until the test lets it go.
class HeldResolver {
public:
    LookupResult resolve(const std::string& host) {
        std::unique_lock lock(mutex_);
        // Recorded before blocking, so calls() counts lookups that have started, including those
        // still held.
        hosts_.push_back(host);
        changed_.notify_all();
        // Waiting frees the mutex, so several lookups can be held at once. The predicate also lets
        // a lookup through that arrives after release(), since released_ is never set back.
        changed_.wait(lock, [&] { return released_; });
        LookupResult result;
        // Any name resolves to loopback, so made-up hosts lead to the test's own peer.
        result.address = platform::kLoopbackAddress;
        return result;
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::size_t calls() {
        const std::lock_guard lock(mutex_);
        return hosts_.size();
    }
    ~HeldResolver() { release(); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> hosts_;
    bool released_ = false;
};

SocketSystem heldSystem(const std::shared_ptr<HeldResolver>& resolver) {
    SocketSystem system = systemSockets();
    // Captured by value: the copy keeps the resolver alive for a worker that outlasts the client,
    // and it is what makes use_count() tell when lookups have ended.
    system.resolve = [resolver](const std::string& host) { return resolver->resolve(host); };
    return system;
}

// A client whose lookups wait for the test, and a peer to connect to.
class HeldLookup : public ::testing::Test {
protected:
    HeldLookup() { client.setPort(peer.port()); }
    void openTo(const std::string& host) {
        client.setHost(host);
        client.open();
    }
    // Every lookup has ended once only the test and the client hold the
    // resolver; then what they posted has been run.
    void lookupsEnded() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return resolver.use_count() == 2; }, kWait));
        Client::settle();
    }

    // The order of these members matters: client is built from resolver, the constructor reads the
    // peer's port, and rec needs client.
    std::shared_ptr<HeldResolver> resolver = std::make_shared<HeldResolver>();
    LoopbackPeer peer;
    TcpClient client{nullptr, heldSystem(resolver)};
    Recorder rec{client};
};

TEST_F(HeldLookup, SecondOpenWhileLookingUpLeavesOneAttempt) {
    openTo("first.example");
    openTo("second.example");
    // Both lookups must be held before the release, so that two results really compete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolver->calls() == 2; }, kWait));
    resolver->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.connected(); }, kWait));
    lookupsEnded();
    // Two lookups but one Connecting: the result of the replaced lookup is dropped.
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Lookup", "Connecting", "Connect", "Write"));
    EXPECT_TRUE(peer.accept());
    EXPECT_FALSE(peer.anotherConnectionWaiting());
}

TEST_F(HeldLookup, CloseWhileLookingUpDropsTheResult) {
    openTo("board.example");
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolver->calls() == 1; }, kWait));
    client.close();
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Disconnect"));
    resolver->release();
    lookupsEnded();  // nothing of the abandoned lookup may come back
    EXPECT_THAT(rec.events, ElementsAre("Lookup", "Disconnect"));
    EXPECT_EQ(client.phase(), Phase::Closed);
    // The test never accepts, so even a brief connection attempt would still be waiting here.
    EXPECT_FALSE(peer.anotherConnectionWaiting());
}

TEST(ClientSeam, ClientGoneBeforeItsLookupEnds) {
    auto resolver = std::make_shared<HeldResolver>();
    // Declared outside the inner scope, so the handlers' target outlives the client.
    std::vector<std::string> events;
    {
        TcpClient client(nullptr, heldSystem(resolver));
        client.onLookup = [&] { events.push_back("Lookup"); };
        client.onConnecting = [&] { events.push_back("Connecting"); };
        client.onDisconnect = [&] { events.push_back("Disconnect"); };
        client.setHost("board.example");
        client.open();
        // Makes sure the worker is inside resolve() when the scope ends and destroys the client.
        ASSERT_TRUE(QTest::qWaitFor([&] { return resolver->calls() == 1; }, kWait));
    }
    resolver->release();
    // The worker ends without an owner to post to (the sanitizers watch it).
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolver.use_count() == 1; }, kWait));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // Destroying the client during a lookup raises no Disconnect, unlike close().
    EXPECT_THAT(events, ElementsAre("Lookup"));
}

} // namespace
} // namespace orvalis::manager
