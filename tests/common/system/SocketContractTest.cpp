// What the programs rely on from common/system, as one table run against the
// implementation this build has (POSIX sockets, or Winsock when cross-built
// for Windows and run there or under wine). Every row drives real sockets on
// loopback inside the test's private network namespace and describes what it
// saw; the row's expectation is written in the system's own error numbers,
// so the same table holds for every system. No Qt here.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <winsock2.h>
#else
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#endif

#include "system/Datagram.h"
#include "system/Error.h"
#include "system/Interfaces.h"
#include "system/Ipv4.h"
#include "system/Stream.h"
#include "system/TerminationRequests.h"
#include "system/Wait.h"

namespace orvalis::system {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kPatience{5000};
constexpr std::size_t kListenerBuffer = 8192;

std::string Failure(const char* what, int error) { return std::string(what) + " failed: " + std::to_string(error); }

milliseconds Since(steady_clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
}

// ------------------------------------------------------------- datagrams

// A datagram socket bound to 0.0.0.0 on an ephemeral port, as the listener.
struct BoundDatagram {
    DatagramSocket socket;
    std::uint16_t port = 0;
    int error = 0;

    BoundDatagram() {
        if ((error = socket.Open()) != 0) return;
        if ((error = socket.Bind({kAnyAddress, 0})) != 0) return;
        Endpoint local;
        error = socket.LocalEndpoint(local);
        port = local.port;
    }
};

// Waits for the next datagram and tells what it was: its bytes' count,
// "too long", "nothing" or "failed N".
std::string NextDatagram(DatagramSocket& socket, std::string* bytes = nullptr) {
    std::string buffer(kListenerBuffer, '\0');
    const auto deadline = steady_clock::now() + kPatience;
    while (steady_clock::now() < deadline) {
        if (WaitReadable(socket.NativeHandle(), milliseconds(200)) != Readiness::Ready) continue;
        const Received r = socket.ReceiveFrom(buffer);
        switch (r.kind) {
        case Received::Kind::Nothing: continue;
        case Received::Kind::TooLong: return "too long";
        case Received::Kind::Failed: return Failure("receive", r.error);
        case Received::Kind::Datagram:
            if (bytes) bytes->assign(buffer.data(), r.size);
            return std::to_string(r.size) + " bytes";
        }
    }
    return "nothing";
}

std::string Send(DatagramSocket& socket, std::string_view bytes, Endpoint to) {
    std::size_t sent = 0;
    if (const int error = socket.SendTo(bytes, to, sent)) return Failure("send", error);
    return sent == bytes.size() ? "" : "sent " + std::to_string(sent) + " of " + std::to_string(bytes.size());
}

std::string PortHeld() {
    BoundDatagram holder;
    if (holder.error) return Failure("first bind", holder.error);
    DatagramSocket second;
    if (const int error = second.Open()) return Failure("open", error);
    const int error = second.Bind({kAnyAddress, holder.port});
    const std::string text = ErrorText(error);
    const bool clean = !text.empty() && text.back() != '.' && text.back() != '\n' && text.back() != ' ';
    return "bind gives " + std::to_string(error) + (clean ? ", a text without a final stop" : ", text '" + text + "'");
}

std::string BroadcastLoopsBack() {
    BoundDatagram board;
    if (board.error) return Failure("bind", board.error);
    DatagramSocket sender;
    if (const int error = sender.Open()) return Failure("open", error);
    if (const int error = sender.EnableBroadcast()) return Failure("broadcast", error);
    const LookupResult everyone = Resolve("255.255.255.255");
    if (everyone.code != 0 || everyone.address != kLimitedBroadcast) return "255.255.255.255 not looked up";
    if (std::string failed = Send(sender, "KT-XL", {everyone.address, board.port}); !failed.empty()) return failed;
    std::string bytes;
    const std::string seen = NextDatagram(board.socket, &bytes);
    return seen + " '" + bytes + "'";
}

// 8193 bytes, one more than the listener's buffer, are dropped whole; the
// datagrams beside them arrive.
std::string OversizedDatagramsDropped() {
    BoundDatagram listener;
    if (listener.error) return Failure("bind", listener.error);
    DatagramSocket board;
    if (const int error = board.Open()) return Failure("open", error);
    const Endpoint to{kLoopbackAddress, listener.port};
    for (const std::size_t size : {kListenerBuffer + 1, kListenerBuffer, std::size_t{40000}, std::size_t{0}})
        if (std::string failed = Send(board, std::string(size, 'x'), to); !failed.empty()) return failed;
    std::string seen;
    for (int i = 0; i < 4; ++i) seen += (i ? ", " : "") + NextDatagram(listener.socket);
    return seen;
}

// The loopback interface as the system lists it.
std::optional<NetworkAdapter> Loopback(std::string& failure) {
    std::vector<NetworkAdapter> all;
    if (const int error = ListInterfaces(all)) {
        failure = Failure("list", error);
        return std::nullopt;
    }
    for (const auto& a : all)
        if (a.loopback && a.address == kLoopbackAddress) return a;
    failure = "no loopback among " + std::to_string(all.size()) + " addresses";
    return std::nullopt;
}

std::string LoopbackListed() {
    std::string failure;
    const auto lo = Loopback(failure);
    if (!lo) return failure;
    return std::string(lo->up ? "up" : "down") + (lo->mask == 0xFF000000u ? ", /8" : ", another mask") +
           (lo->index != 0 ? ", with an index" : ", index 0");
}

// A datagram sent out of a named interface leaves from that interface's
// address, and the receiver learns the interface it arrived on.
std::string SentViaAnInterfaceArrivesThere() {
    std::string failure;
    const auto lo = Loopback(failure);
    if (!lo) return failure;
    BoundDatagram listener;
    if (listener.error) return Failure("bind", listener.error);
    if (const int error = listener.socket.RequestArrivalInfo()) return Failure("arrival info", error);
    DatagramSocket sender;
    if (const int error = sender.Open()) return Failure("open", error);
    if (const int error = sender.EnableBroadcast()) return Failure("broadcast", error);
    std::string seen;
    std::string buffer(kListenerBuffer, '\0');
    std::uint16_t firstPort = 0;
    for (int copy = 0; copy < 2; ++copy) {
        std::size_t sent = 0;
        if (const int error = sender.SendToVia("KT-XL", {kLoopbackAddress, listener.port}, {lo->index, lo->address},
                                               sent))
            return Failure("send via", error);
        if (WaitReadable(listener.socket.NativeHandle(), kPatience) != Readiness::Ready) return seen + "nothing";
        const Received r = listener.socket.ReceiveFrom(buffer);
        if (r.kind != Received::Kind::Datagram) return seen + "no datagram";
        seen += std::to_string(r.size) + " bytes from " +
                (r.from.address == lo->address ? "its address" : "elsewhere") +
                (r.interfaceIndex == lo->index ? " on it" : " on " + std::to_string(r.interfaceIndex)) + ", ";
        // Every copy leaves from the same port.
        if (copy == 0)
            firstPort = r.from.port;
        else
            seen += r.from.port == firstPort ? "one source port" : "two source ports";
    }
    return seen;
}

const char* Name(Readiness r) {
    switch (r) {
    case Readiness::Ready: return "ready";
    case Readiness::Woken: return "woken";
    case Readiness::TimedOut: return "timed out";
    case Readiness::Failed: return "failed";
    }
    return "?";
}

// What lets the listener close while its thread waits, or while a reply is
// being handed over and more wait in the socket: a wake ends a wait that
// would last far longer than the test's patience, and a wake wins over a
// waiting datagram until it is taken back.
std::string WakeEndsTheWait() {
    BoundDatagram listener;
    if (listener.error) return Failure("bind", listener.error);
    Waker waker;
    if (const int error = waker.Open()) return Failure("waker", error);

    std::atomic<bool> waiting{false};
    std::optional<Readiness> result;
    std::thread receiver([&] {
        waiting = true;
        result = WaitReadable(listener.socket.NativeHandle(), milliseconds(20000), &waker);
    });
    const auto deadline = steady_clock::now() + kPatience;
    while (!waiting && steady_clock::now() < deadline) std::this_thread::yield();
    const auto closing = steady_clock::now();
    waker.Wake();
    receiver.join();
    const milliseconds took = Since(closing);
    std::string seen = result ? Name(*result) : "no result";
    seen += took < milliseconds(1000) ? " at once" : " after " + std::to_string(took.count()) + " ms";

    DatagramSocket board;
    if (const int error = board.Open()) return Failure("open", error);
    if (std::string failed = Send(board, "reply", {kLoopbackAddress, listener.port}); !failed.empty()) return failed;
    if (WaitReadable(listener.socket.NativeHandle(), kPatience) != Readiness::Ready) return seen + ", no datagram";
    seen += std::string(", ") + Name(WaitReadable(listener.socket.NativeHandle(), milliseconds(0), &waker)) +
            " with a datagram waiting";
    waker.Drain();
    seen += std::string(", ") + Name(WaitReadable(listener.socket.NativeHandle(), milliseconds(0), &waker)) +
            " once drained";
    return seen;
}

// ------------------------------------------------------------------ streams

// A port that was just listened on and is free again.
std::uint16_t FreedPort() {
    StreamSocket s;
    Endpoint local;
    if (s.Open() || s.Listen({kLoopbackAddress, 0}, 1) || s.LocalEndpoint(local)) return 0;
    return local.port;
}

// Connects `client` to `to` as the programs do: a non-blocking connect, a
// wait until it has settled, and its outcome.
int ConnectAndSettle(StreamSocket& client, Endpoint to) {
    if (const int e = client.Open()) return e;
    const int e = client.Connect(to);
    if (!WouldBlock(e)) return e;
    if (WaitWritable(client.NativeHandle(), kPatience) != Readiness::Ready) return kTimedOut;
    return client.ConnectOutcome();
}

// A listener on 127.0.0.1 and a client connected to it.
struct Connection {
    StreamSocket listener, client, peer;
    std::string failure;

    explicit Connection(int peerReceiveBuffer = 0) { Connect(peerReceiveBuffer); }

private:
    void Connect(int peerReceiveBuffer) {
        Endpoint local;
        if (const int e = listener.Open()) return Fail("open", e);
        if (peerReceiveBuffer > 0) listener.SetReceiveBuffer(peerReceiveBuffer);
        if (const int e = listener.Listen({kLoopbackAddress, 0}, 4)) return Fail("listen", e);
        if (const int e = listener.LocalEndpoint(local)) return Fail("port", e);
        if (const int e = ConnectAndSettle(client, local)) return Fail("connect", e);
        if (WaitReadable(listener.NativeHandle(), kPatience) != Readiness::Ready) return Fail("accept wait", 0);
        if (const int e = listener.Accept(peer)) return Fail("accept", e);
        if (peerReceiveBuffer > 0) peer.SetReceiveBuffer(peerReceiveBuffer);
    }
    void Fail(const char* what, int error) { failure = Failure(what, error); }
};

std::string RefusedConnect() {
    StreamSocket client;
    const int error = ConnectAndSettle(client, {kLoopbackAddress, FreedPort()});
    return "connect gives " + std::to_string(error) + (ErrorText(error).empty() ? ", no text" : "");
}

// A refused attempt whose error an earlier call has already taken (SO_ERROR
// then reads 0) is still refused, not connected.
std::string RefusedConnectWhoseErrorWasTaken() {
    StreamSocket client;
    if (const int e = client.Open()) return Failure("open", e);
    const int e = client.Connect({kLoopbackAddress, FreedPort()});
    if (!WouldBlock(e)) return "connect gives " + std::to_string(e) + " at once";
    if (WaitWritable(client.NativeHandle(), kPatience) != Readiness::Ready) return "never settled";
    char byte;
    std::size_t got = 0;
    client.Receive(&byte, 1, got);  // takes the pending error where the system hands it to a receive
    return "then the outcome gives " + std::to_string(client.ConnectOutcome());
}

// The codes of a connection on its way, of every stack, are "would block";
// a connection on loopback settles connected; a receive with nothing there
// would block.
std::string WouldBlockAndInProgress() {
#if defined(_WIN32)
    const int onItsWay[] = {WSAEWOULDBLOCK, WSAEINPROGRESS, WSAEALREADY};
#else
    const int onItsWay[] = {EAGAIN, EWOULDBLOCK, EINPROGRESS, EALREADY};
#endif
    std::string seen;
    for (const int code : onItsWay)
        if (!WouldBlock(code)) seen += std::to_string(code) + " does not block, ";
    for (const int code : {0, kConnectionRefused, kConnectionReset, kTimedOut})
        if (WouldBlock(code)) seen += std::to_string(code) + " blocks, ";

    StreamSocket listener, client;
    Endpoint local;
    if (const int e = listener.Open()) return Failure("open", e);
    if (const int e = listener.Listen({kLoopbackAddress, 0}, 1)) return Failure("listen", e);
    if (const int e = listener.LocalEndpoint(local)) return Failure("port", e);
    if (const int e = client.Open()) return Failure("client", e);
    const int started = client.Connect(local);
    seen += started == 0 || WouldBlock(started) ? "on its way (or there at once)" : Failure("connect", started);
    if (WaitWritable(client.NativeHandle(), kPatience) != Readiness::Ready) return seen + ", never settled";
    const int outcome = client.ConnectOutcome();
    seen += outcome == 0 ? ", connected" : ", " + Failure("outcome", outcome);
    char byte;
    std::size_t got = 0;
    const int empty = client.Receive(&byte, 1, got);
    seen += WouldBlock(empty) ? ", an empty receive would block" : ", " + Failure("empty receive", empty);
    return seen;
}

// The peer resets the connection: the console's peek and the command line's
// receive both tell a reset, never an orderly close.
std::string ResetByThePeer() {
    std::string seen;
    for (const bool peek : {true, false}) {
        Connection c;
        if (!c.failure.empty()) return c.failure;
        if (std::size_t sent = 0; c.client.Send("ping", sent) != 0 || sent != 4) return "ping not sent";
        if (WaitReadable(c.peer.NativeHandle(), kPatience) != Readiness::Ready) return "the peer got nothing";
        c.peer.Abort();
        if (WaitReadable(c.client.NativeHandle(), kPatience) != Readiness::Ready) return "no notice of the reset";
        char probe;
        std::size_t got = 0;
        const int error = peek ? c.client.Peek(&probe, 1, got) : c.client.Receive(&probe, 1, got);
        seen += std::string(seen.empty() ? "" : ", ") + (peek ? "peek" : "receive") + " gives " + std::to_string(error);
    }
    return seen;
}

// A line there and back, a silence, and the peer's orderly close.
std::string RoundTripAndOrderlyClose() {
    Connection c;
    if (!c.failure.empty()) return c.failure;
    const std::string line = "B91B95;L;ES;\r\n";
    if (std::size_t sent = 0; c.client.Send(line, sent) != 0 || sent != line.size()) return "line not sent";
    std::string got(64, '\0');
    std::size_t n = 0;
    if (WaitReadable(c.peer.NativeHandle(), kPatience) != Readiness::Ready || c.peer.Receive(got.data(), got.size(), n))
        return "the peer got nothing";
    got.resize(n);
    if (std::size_t sent = 0; c.peer.Send("OK\r\n", sent) != 0 || sent != 4) return "no answer sent";
    std::string answer(64, '\0');
    if (WaitReadable(c.client.NativeHandle(), kPatience) != Readiness::Ready ||
        c.client.Receive(answer.data(), answer.size(), n))
        return "no answer";
    answer.resize(n);
    const Readiness silence = WaitReadable(c.client.NativeHandle(), milliseconds(50));
    c.peer.Close();
    if (WaitReadable(c.client.NativeHandle(), kPatience) != Readiness::Ready) return "the close went unseen";
    char byte;
    const int end = c.client.Receive(&byte, 1, n);
    return std::to_string(got.size()) + " bytes sent, '" + answer.substr(0, 2) + "' back, then " + Name(silence) +
           ", then receive gives " + std::to_string(end) + " with " + std::to_string(n) + " bytes";
}

// The client sends faster than the peer reads: once the socket takes no
// more, the rest waits and goes when it can; the peer gets every byte, in
// order.
std::string FullSendBufferDrainedInOrder() {
    Connection c(4096);
    if (!c.failure.empty()) return c.failure;
    constexpr std::size_t kTotal = 8 * 1024 * 1024;
    auto byteAt = [](std::size_t i) { return static_cast<char>((i * 7 + i / 251) & 0xFF); };
    std::string data(kTotal, '\0');
    for (std::size_t i = 0; i < kTotal; ++i) data[i] = byteAt(i);

    std::size_t sent = 0, received = 0, firstWrong = kTotal;
    bool refused = false;
    std::string buffer(65536, '\0');
    const auto deadline = steady_clock::now() + std::chrono::seconds(30);
    // First fill the client's side until it takes nothing more.
    while (!refused && sent < kTotal) {
        std::size_t n = 0;
        const int e = c.client.Send(std::string_view(data).substr(sent, 65536), n);
        if (WouldBlock(e))
            refused = true;
        else if (e)
            return Failure("send", e);
        sent += n;
    }
    while (received < kTotal && steady_clock::now() < deadline) {
        if (sent < kTotal && WaitWritable(c.client.NativeHandle(), milliseconds(0)) == Readiness::Ready) {
            std::size_t n = 0;
            const int e = c.client.Send(std::string_view(data).substr(sent, 65536), n);
            if (e && !WouldBlock(e)) return Failure("send", e);
            sent += n;
        }
        if (WaitReadable(c.peer.NativeHandle(), milliseconds(20)) != Readiness::Ready) continue;
        std::size_t got = 0;
        const int e = c.peer.Receive(buffer.data(), buffer.size(), got);
        if (e && !WouldBlock(e)) return Failure("receive", e);
        if (!e && got == 0) return "the connection ended early";
        for (std::size_t i = 0; i < got && firstWrong == kTotal; ++i)
            if (buffer[i] != byteAt(received + i)) firstWrong = received + i;
        received += got;
    }
    return std::string(refused ? "the socket filled up" : "the socket never filled up") + ", " +
           std::to_string(received) + " bytes arrived" +
           (firstWrong == kTotal ? " in order" : ", the first wrong at " + std::to_string(firstWrong));
}

// Four groups of digits that are no address: the resolver would read
// "010.001.002.003" as octal (8.1.2.3), and is not asked.
std::string LeadingZeroAndLargeGroup() {
    std::string seen;
    for (const char* text : {"010.001.002.003", "127.0.0.01", "1.2.3.256"}) {
        const LookupResult r = Resolve(text);
        seen += std::string(", ") + text + " gives " + std::to_string(r.code);
    }
    return seen;
}

std::string LookUp() {
    const LookupResult dotted = Resolve("127.0.0.1");
    const LookupResult named = Resolve("localhost");
    // An empty label: the resolver refuses it without asking any server.
    const LookupResult none = Resolve("no..such");
    return std::string(dotted.code == 0 && dotted.address == kLoopbackAddress ? "dotted stands for itself"
                                                                              : "dotted lost") +
           (named.code == 0 && (named.address >> 24) == 127 ? ", localhost is loopback"
                                                            : ", " + ErrorText(named.code)) +
           ", no..such gives " + std::to_string(none.code) + (ErrorText(none.code).empty() ? ", no text" : "") +
           LeadingZeroAndLargeGroup();
}

// ------------------------------------------------------ signals and waits

#if !defined(_WIN32)
std::atomic<int> signalsSeen{0};
#endif

// Signals sent to a thread while it waits. On Windows there are none to
// send: the row checks the same waits without them.
class Interrupter {
public:
#if defined(_WIN32)
    void Start() {}
    void Stop() {}
    bool Interrupted() const { return true; }
#else
    Interrupter() {
        struct sigaction action {};
        action.sa_handler = [](int) { ++signalsSeen; };
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the wait sees EINTR
        ::sigaction(SIGUSR1, &action, &previous_);
    }
    ~Interrupter() {
        Stop();
        ::sigaction(SIGUSR1, &previous_, nullptr);
    }
    // Signals the calling thread every 20 ms until Stop.
    void Start() {
        const pthread_t target = ::pthread_self();
        stop_ = false;
        thread_ = std::thread([this, target] {
            while (!stop_) {
                ::pthread_kill(target, SIGUSR1);
                std::this_thread::sleep_for(milliseconds(20));
            }
        });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool Interrupted() const { return signalsSeen > 0; }

private:
    struct sigaction previous_ {};
    std::atomic<bool> stop_{false};
    std::thread thread_;
#endif
};

// A wait that signals interrupt goes on to its limit (the listener's wait,
// with a waker), or to readiness (the command line's wait for an answer).
std::string SignalsDuringAWait() {
    BoundDatagram listener;
    if (listener.error) return Failure("bind", listener.error);
    Waker waker;
    if (const int error = waker.Open()) return Failure("waker", error);
    Connection c;
    if (!c.failure.empty()) return c.failure;

    Interrupter signals;
    signals.Start();
    auto start = steady_clock::now();
    const Readiness limit = WaitReadable(listener.socket.NativeHandle(), milliseconds(600), &waker);
    const milliseconds waited = Since(start);
    std::string seen = std::string(Name(limit)) + (waited >= milliseconds(600)
                                                       ? " at its limit"
                                                       : " early, after " + std::to_string(waited.count()) + " ms");
    std::thread answer([&] {
        std::this_thread::sleep_for(milliseconds(300));
        std::size_t sent = 0;
        c.peer.Send("OK\r\n", sent);
    });
    start = steady_clock::now();
    const Readiness ready = WaitReadable(c.client.NativeHandle(), kPatience);
    const milliseconds tookForAnswer = Since(start);
    answer.join();
    signals.Stop();
    seen += std::string(", ") + Name(ready) + (tookForAnswer >= milliseconds(250) ? " when the answer came" : " early");
    return signals.Interrupted() ? seen : seen + ", but no signal arrived";
}

// A request to end the process makes the termination handle readable until
// it is taken back. On Windows a request is a console control event, which
// a test program cannot send to itself alone (under wine it has no console
// to send it through): there the row checks the handle without one.
std::string TerminationRequestWakes() {
    const Handle requests = WatchTerminationRequests();
    if (requests == kNoHandle) return "no handle";
    if (WatchTerminationRequests() != requests) return "a second handle";
    std::string seen = std::string(Name(WaitReadable(requests, milliseconds(0)))) + " before";
#if !defined(_WIN32)
    ::raise(SIGTERM);
    seen += std::string(", ") + Name(WaitReadable(requests, kPatience)) + " on SIGTERM";
    ::raise(SIGINT);
    seen += std::string(", ") + Name(WaitReadable(requests, kPatience)) + " on SIGINT";
#endif
    DrainTerminationRequests();
    return seen + ", " + Name(WaitReadable(requests, milliseconds(0))) + " once drained";
}

// ------------------------------------------------------------------ the table

struct ContractCase {
    const char* name;
    std::function<std::string()> run;       // what this system did
    std::function<std::string()> expected;  // what every system must do
};

std::string Number(int error) { return std::to_string(error); }

const ContractCase kCases[] = {
    {"PortHeldGivesAddressInUse", PortHeld,
     [] { return "bind gives " + Number(kAddressInUse) + ", a text without a final stop"; }},
    {"BroadcastLoopsBack", BroadcastLoopsBack, [] { return std::string("5 bytes 'KT-XL'"); }},
    {"DatagramsLongerThanTheBufferAreDropped", OversizedDatagramsDropped,
     [] { return "too long, " + std::to_string(kListenerBuffer) + " bytes, too long, 0 bytes"; }},
    {"LoopbackIsListed", LoopbackListed, [] { return std::string("up, /8, with an index"); }},
    {"SentViaAnInterfaceArrivesThereAndSaysSo", SentViaAnInterfaceArrivesThere,
     [] { return std::string("5 bytes from its address on it, 5 bytes from its address on it, one source port"); }},
    {"WakeEndsAWaitAndWinsOverADatagram", WakeEndsTheWait,
     [] { return std::string("woken at once, woken with a datagram waiting, ready once drained"); }},
    {"RefusedConnect", RefusedConnect, [] { return "connect gives " + Number(kConnectionRefused); }},
    {"RefusedConnectWhoseErrorWasTakenIsStillRefused", RefusedConnectWhoseErrorWasTaken,
     [] { return "then the outcome gives " + Number(kConnectionRefused); }},
    {"WouldBlockAndInProgress", WouldBlockAndInProgress,
     [] { return std::string("on its way (or there at once), connected, an empty receive would block"); }},
    {"ResetByThePeer", ResetByThePeer,
     [] { return "peek gives " + Number(kConnectionReset) + ", receive gives " + Number(kConnectionReset); }},
    {"RoundTripAndOrderlyClose", RoundTripAndOrderlyClose,
     [] { return std::string("14 bytes sent, 'OK' back, then timed out, then receive gives 0 with 0 bytes"); }},
    {"FullSendBufferDrainedInOrder", FullSendBufferDrainedInOrder,
     [] { return std::string("the socket filled up, 8388608 bytes arrived in order"); }},
    {"LookUp", LookUp,
     [] {
         const std::string none = Number(kHostNotFound);
         return "dotted stands for itself, localhost is loopback, no..such gives " + none + ", 010.001.002.003 gives " +
                none + ", 127.0.0.01 gives " + none + ", 1.2.3.256 gives " + none;
     }},
    {"SignalsDuringAWaitNeitherEndNorShortenIt", SignalsDuringAWait,
     [] { return std::string("timed out at its limit, ready when the answer came"); }},
    {"TerminationRequestWakes", TerminationRequestWakes,
     [] {
#if defined(_WIN32)
         return std::string("timed out before, timed out once drained");
#else
         return std::string("timed out before, ready on SIGTERM, ready on SIGINT, timed out once drained");
#endif
     }},
};

// Failures name the row, not its bytes.
void PrintTo(const ContractCase& c, std::ostream* os) { *os << c.name; }

class SocketContract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(SocketContract, HoldsOnThisSystem) {
    const ContractCase& c = GetParam();
    EXPECT_EQ(c.run(), c.expected());
}

INSTANTIATE_TEST_SUITE_P(Sockets, SocketContract, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ContractCase>& info) { return info.param.name; });

// The one answer for a settled attempt, which both implementations give
// through SettledConnect: the row above reaches "failed, SO_ERROR 0" on Linux
// only (wine keeps SO_ERROR after a receive), so its rule is checked here on
// every system.
TEST(SettledConnect, AFailedAttemptWithoutAPendingErrorIsRefused) {
    struct Row {
        bool failed;
        int pending;
        int outcome;
    };
    const Row rows[] = {
        {false, 0, 0},
        {true, 0, kConnectionRefused},
        {true, kNetworkUnreachable, kNetworkUnreachable},
        {false, kConnectionReset, kConnectionReset},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SettledConnect(r.failed, r.pending), r.outcome) << "failed " << r.failed << ", pending " << r.pending;
}

// A socket moved takes its handle along and leaves none behind; moved onto
// an open one, it holds the moved handle in place of its own.
template <class Socket>
void MovesItsHandle() {
    Socket a, b;
    ASSERT_EQ(a.Open(), 0);
    ASSERT_EQ(b.Open(), 0);
    const Handle held = a.NativeHandle();
    Socket c(std::move(a));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(c.NativeHandle(), held);
    b = std::move(c);
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(b.NativeHandle(), held);
    b = std::move(b);  // onto itself: nothing changes
    EXPECT_EQ(b.NativeHandle(), held);
}

TEST(OwnedHandle, SocketsMoveTheirHandle) {
    MovesItsHandle<StreamSocket>();
    MovesItsHandle<DatagramSocket>();
}

}  // namespace
}  // namespace orvalis::system
