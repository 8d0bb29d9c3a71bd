// What both programs rely on from their socket layers, as one table run
// against the implementation this build has (POSIX sockets, or Winsock when
// cross-built for Windows). Every row drives real sockets on loopback inside
// the test's private network namespace and describes what it saw; the row's
// expectation is written in the system's own error numbers, so the same
// table holds for every system. No Qt here.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Interfaces.h"
#include "Sockets.h"
#include "Stream.h"
#include "platform/Sockets.h"

namespace {

namespace udp = orvalis::config::platform;
namespace tcp = orvalis::manager::platform;
namespace line = orvalis::config::platform;  // the command line's TCP stream
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Bounds a single wait on loopback and, added to the current time, a whole loop. A case that goes
// wrong therefore ends with a text saying so instead of hanging the run.
constexpr milliseconds kPatience{5000};
// Used both as the receive buffer's size and as the edge the oversized case probes: 8192 bytes
// must fit exactly, 8193 must not.
constexpr std::size_t kListenerBuffer = 8192;

// A case reports failure through the same string it returns for success. No expected text contains
// "failed: ", so a step that fails makes its row fail and shows the step and the error number.
std::string Failure(const char* what, int error) { return std::string(what) + " failed: " + std::to_string(error); }

// ------------------------------------------------------------- datagrams

// A datagram socket bound to 0.0.0.0 on an ephemeral port, as the listener.
struct BoundDatagram {
    udp::DatagramSocket socket;
    std::uint16_t port = 0;
    // The first nonzero error from the constructor, which cannot return one. Check it before using
    // port, which means something only when this is 0.
    int error = 0;

    BoundDatagram() {
        if ((error = socket.Open()) != 0) return;
        // Port 0 lets the system pick a free port, so cases do not depend on a fixed number.
        // LocalEndpoint then reads back which one it was.
        if ((error = socket.Bind({udp::kAnyAddress, 0})) != 0) return;
        udp::Endpoint local;
        error = socket.LocalEndpoint(local);
        port = local.port;
    }
};

// Waits for the next datagram and tells what it was: its bytes' count and
// first byte, "too long", "nothing" or "failed N".
std::string NextDatagram(udp::DatagramSocket& socket, udp::Waker& waker, std::string* bytes = nullptr) {
    std::string buffer(kListenerBuffer, '\0');
    const auto deadline = steady_clock::now() + kPatience;
    while (steady_clock::now() < deadline) {
        // The wait is cut into 200 ms slices, and every outcome but Readable goes round again
        // until the deadline. The waker passed in must not be woken, or this would only spin and
        // end with "nothing".
        if (udp::WaitReadable(socket, waker, milliseconds(200)) != udp::Readiness::Readable) continue;
        const udp::Received r = socket.ReceiveFrom(buffer);
        switch (r.kind) {
        // A readable socket need not yield a datagram, so this is no failure. The continue belongs
        // to the while loop, not to the switch.
        case udp::Received::Kind::Nothing:
            continue;
        case udp::Received::Kind::TooLong:
            return "too long";
        case udp::Received::Kind::Failed:
            return Failure("receive", r.error);
        case udp::Received::Kind::Datagram:
            // Only the first r.size bytes belong to this datagram; the rest of the buffer is
            // filler. An empty datagram is a result too and reads as "0 bytes".
            if (bytes) bytes->assign(buffer.data(), r.size);
            return std::to_string(r.size) + " bytes";
        }
    }
    return "nothing";
}

// Returns an empty string on success, so callers pass on any non-empty result as their own. An
// empty datagram succeeds as well, since 0 bytes sent equals a size of 0.
std::string Send(udp::DatagramSocket& socket, std::string_view bytes, udp::Endpoint to) {
    std::size_t sent = 0;
    if (const int error = socket.SendTo(bytes, to, sent)) return Failure("send", error);
    return sent == bytes.size() ? "" : "sent " + std::to_string(sent) + " of " + std::to_string(bytes.size());
}

std::string PortHeld() {
    BoundDatagram holder;
    if (holder.error) return Failure("first bind", holder.error);
    udp::DatagramSocket second;
    if (const int error = second.Open()) return Failure("open", error);
    // The holder must still be alive here: its bound socket is what makes the second bind on the
    // same port fail.
    const int error = second.Bind({udp::kAnyAddress, holder.port});
    const std::string text = udp::ErrorText(error);
    // System messages on Windows usually end in a stop and a line break, which would look wrong
    // inside a longer sentence. The empty check comes first because back() on an empty string is
    // undefined.
    const bool clean = !text.empty() && text.back() != '.' && text.back() != '\n' && text.back() != ' ';
    return "bind gives " + std::to_string(error) + (clean ? ", a text without a final stop" : ", text '" + text + "'");
}

std::string BroadcastLoopsBack() {
    BoundDatagram board;
    if (board.error) return Failure("bind", board.error);
    udp::DatagramSocket sender;
    if (const int error = sender.Open()) return Failure("open", error);
    // Without this permission on the socket, the system refuses a send to 255.255.255.255.
    if (const int error = sender.EnableBroadcast()) return Failure("broadcast", error);
    const std::optional<std::uint32_t> everyone = udp::ParseIpv4("255.255.255.255");
    if (!everyone) return "255.255.255.255 not parsed";
    // The board socket was bound before this send, so the datagram queues there, and the waker can
    // be opened afterwards without losing it.
    if (std::string failed = Send(sender, "KT-XL", {*everyone, board.port}); !failed.empty()) return failed;
    udp::Waker waker;
    if (const int error = waker.Open()) return Failure("waker", error);
    std::string bytes;
    const std::string seen = NextDatagram(board.socket, waker, &bytes);
    return seen + " '" + bytes + "'";
}

std::string OversizedDatagramsDropped() {
    BoundDatagram listener;
    if (listener.error) return Failure("bind", listener.error);
    udp::DatagramSocket board;
    if (const int error = board.Open()) return Failure("open", error);
    const udp::Endpoint to{udp::kLoopbackAddress, listener.port};
    // Each oversized datagram is followed by one that fits, which shows that the cut-off rest of
    // 8193 or 40000 bytes does not turn up in the next read. All four are sent before the first
    // read, so the socket's receive buffer has to hold 56385 bytes of data. The empty one comes
    // last to show that it counts as a datagram and not as an end.
    for (const std::size_t size : {kListenerBuffer + 1, kListenerBuffer, std::size_t{40000}, std::size_t{0}})
        if (std::string failed = Send(board, std::string(size, 'x'), to); !failed.empty()) return failed;
    udp::Waker waker;
    if (const int error = waker.Open()) return Failure("waker", error);
    std::string seen;
    for (int i = 0; i < 4; ++i) seen += (i ? ", " : "") + NextDatagram(listener.socket, waker);
    return seen;
}

// The loopback interface as the system lists it.
std::optional<udp::NetworkAdapter> Loopback(std::string& failure) {
    std::vector<udp::NetworkAdapter> all;
    if (const int error = udp::ListInterfaces(all)) {
        failure = Failure("list", error);
        return std::nullopt;
    }
    // Both the flag and the address must match, because a loopback interface can carry further
    // addresses and the callers compare against 127.0.0.1.
    for (const auto& a : all)
        if (a.loopback && a.address == udp::kLoopbackAddress) return a;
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
    // Asked for before anything is sent, so both datagrams arrive with the option already on.
    if (const int error = listener.socket.RequestArrivalInfo()) return Failure("arrival info", error);
    udp::DatagramSocket sender;
    if (const int error = sender.Open()) return Failure("open", error);
    if (const int error = sender.EnableBroadcast()) return Failure("broadcast", error);
    std::string seen;
    udp::Waker waker;
    if (const int error = waker.Open()) return Failure("waker", error);
    std::string buffer(kListenerBuffer, '\0');
    std::uint16_t firstPort = 0;
    // The sender is never bound here, so the system gives it a port with the first send. The
    // second copy shows that it keeps this port. The text grows from "5 bytes from its address on
    // it, " by the same words again and then "one source port".
    for (int copy = 0; copy < 2; ++copy) {
        std::size_t sent = 0;
        if (const int error = sender.SendToVia("KT-XL", {udp::kLoopbackAddress, listener.port},
                                               {lo->index, lo->address}, sent))
            return Failure("send via", error);
        if (udp::WaitReadable(listener.socket, waker, kPatience) != udp::Readiness::Readable) return seen + "nothing";
        const udp::Received r = listener.socket.ReceiveFrom(buffer);
        if (r.kind != udp::Received::Kind::Datagram) return seen + "no datagram";
        seen += std::to_string(r.size) + " bytes from " + (r.from.address == lo->address ? "its address" : "elsewhere") +
                (r.interfaceIndex == lo->index ? " on it" : " on " + std::to_string(r.interfaceIndex)) + ", ";
        // Every copy leaves from the same port.
        if (copy == 0) firstPort = r.from.port;
        else seen += r.from.port == firstPort ? "one source port" : "two source ports";
    }
    return seen;
}

// What lets the listener close while its thread waits, or while a reply is
// being handed over and more wait in the socket: a wake ends a wait that
// would last far longer than the test's patience, and a wake wins over a
// waiting datagram until it is taken back.
std::string WakeEndsTheWait() {
    BoundDatagram listener;
    if (listener.error) return Failure("bind", listener.error);
    udp::Waker waker;
    if (const int error = waker.Open()) return Failure("waker", error);
    // Indexed by the numeric value of udp::Readiness, so the order here must follow the order of
    // its enumerators.
    const char* names[] = {"readable", "woken", "timed out", "failed"};
    auto name = [&](udp::Readiness r) { return std::string(names[static_cast<int>(r)]); };

    // Set just before the wait begins, so the wake below may come slightly before the thread is
    // really waiting. The result must be "woken" either way, which holds only if a wake stays in
    // force until drained.
    std::atomic<bool> waiting{false};
    // Stays at -1 until the wait has returned, which keeps "no result" apart from the enumerator
    // with value 0.
    std::atomic<int> result{-1};
    std::thread receiver([&] {
        waiting = true;
        // Four times kPatience, so a lost wake shows up as a late "timed out" and cannot pass for
        // a quick return.
        result = static_cast<int>(udp::WaitReadable(listener.socket, waker, milliseconds(20000)));
    });
    const auto deadline = steady_clock::now() + kPatience;
    while (!waiting && steady_clock::now() < deadline) std::this_thread::yield();
    const auto closing = steady_clock::now();
    waker.Wake();
    // Nothing may return between the thread's start and this join: destroying a joinable
    // std::thread terminates the program, and the lambda holds references to locals of this
    // function.
    receiver.join();
    const auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - closing);
    std::string seen = result >= 0 ? name(static_cast<udp::Readiness>(result.load())) : "no result";
    // The exact time varies from run to run, so anything under a second becomes the fixed words
    // "at once" that the table can compare.
    seen += took < milliseconds(1000) ? " at once" : " after " + std::to_string(took.count()) + " ms";

    udp::DatagramSocket board;
    if (const int error = board.Open()) return Failure("open", error);
    if (std::string failed = Send(board, "reply", {udp::kLoopbackAddress, listener.port}); !failed.empty())
        return failed;
    // The first waker is still woken at this point, so a wait on it would say "woken" whether or
    // not the datagram had arrived.
    udp::Waker probe;  // never woken: tells when the datagram is there
    if (const int error = probe.Open()) return Failure("waker", error);
    if (udp::WaitReadable(listener.socket, probe, kPatience) != udp::Readiness::Readable) return seen + ", no datagram";
    // Both conditions now hold at once, and the zero timeout only asks for the present state. The
    // answer shows which of the two has precedence.
    seen += ", " + name(udp::WaitReadable(listener.socket, waker, milliseconds(0))) + " with a datagram waiting";
    // Takes the wake back. The datagram has not been read, so the same wait must now report it.
    waker.Drain();
    seen += ", " + name(udp::WaitReadable(listener.socket, waker, milliseconds(0))) + " once drained";
    return seen;
}

// ------------------------------------------------------------------ streams

// A listener on 127.0.0.1 and the client's socket connected to it.
struct Connection {
    tcp::StreamSocket listener, client, peer;
    // Empty means all three sockets are set up. Cases check it before they touch client or peer.
    std::string failure;

    // A size of 0 leaves the system's default receive buffer in place.
    explicit Connection(int peerReceiveBuffer = 0) { Connect(peerReceiveBuffer); }

private:
    void Connect(int peerReceiveBuffer) {
        std::uint16_t port = 0;
        if (const int e = listener.Open()) return Fail("open", e);
        // Set before listening, because TCP settles its window scaling during the handshake, when
        // the accepted socket does not exist yet.
        if (peerReceiveBuffer > 0) listener.SetReceiveBuffer(peerReceiveBuffer);
        if (const int e = listener.Listen(tcp::kLoopbackAddress, 0, 4)) return Fail("listen", e);
        if (const int e = listener.LocalPort(port)) return Fail("port", e);
        if (const int e = client.Open()) return Fail("client", e);
        int e = client.Connect(tcp::kLoopbackAddress, port);
        // A connect that would block is still under way. The socket turns writable once it is
        // settled, and only ConnectOutcome tells how. If the wait runs out, e keeps the
        // would-block number and is reported as the connect failure.
        if (tcp::WouldBlock(e) && tcp::WaitWritable(client, kPatience) == tcp::Readiness::Ready)
            e = client.ConnectOutcome();
        if (e) return Fail("connect", e);
        // An expired wait brings no system error, hence the 0 in the text.
        if (tcp::WaitReadable(listener, kPatience) != tcp::Readiness::Ready) return Fail("accept wait", 0);
        if (const int e = listener.Accept(peer)) return Fail("accept", e);
        // Repeated on the accepted socket, so the small buffer does not depend on being inherited
        // from the listener.
        if (peerReceiveBuffer > 0) peer.SetReceiveBuffer(peerReceiveBuffer);
    }
    void Fail(const char* what, int error) { failure = Failure(what, error); }
};

std::string RefusedConnect() {
    tcp::StreamSocket closed;
    std::uint16_t port = 0;
    // A port that was just listened on and is free again.
    if (const int e = closed.Open()) return Failure("open", e);
    if (const int e = closed.Listen(tcp::kLoopbackAddress, 0, 1)) return Failure("listen", e);
    if (const int e = closed.LocalPort(port)) return Failure("port", e);
    // With the listener gone, nothing answers on this port, and loopback replies to the attempt
    // with a refusal.
    closed.Close();

    tcp::StreamSocket client;
    if (const int e = client.Open()) return Failure("open", e);
    // Refused at once or after a while: the system decides.
    int error = client.Connect(tcp::kLoopbackAddress, port);
    if (tcp::WouldBlock(error)) {
        if (tcp::WaitWritable(client, kPatience) != tcp::Readiness::Ready) return "never settled";
        error = client.ConnectOutcome();
    }
    // The suffix appears only when the error has no message. As the expected string lacks it, the
    // row checks the message as well as the number.
    return "connect gives " + std::to_string(error) + (tcp::ErrorText(error).empty() ? ", no text" : "");
}

std::string ResetByThePeer() {
    Connection c;
    if (!c.failure.empty()) return c.failure;
    // A short send counts as a failure too, since the case relies on all four bytes having been
    // taken.
    if (std::size_t sent = 0; c.client.Send("ping", sent) != 0 || sent != 4) return "ping not sent";
    c.peer.Abort();
    // A reset makes the socket readable just as data does, so the wait only says that something
    // happened and the peek has to say what.
    if (tcp::WaitReadable(c.client, kPatience) != tcp::Readiness::Ready) return "no notice of the reset";
    char probe;
    std::size_t got = 0;
    // The client looks at a notice with a peek first, as the console does.
    const int error = c.client.Peek(&probe, 1, got);
    return "peek gives " + std::to_string(error);
}

// The client sends faster than the peer reads: once the socket takes no
// more, the rest waits and goes when it can; the peer gets every byte, in
// order.
std::string FullSendBufferDrainedInOrder() {
    // The small receive buffer at the peer makes the client's side back up well before all 8 MiB
    // are taken.
    Connection c(4096);
    if (!c.failure.empty()) return c.failure;
    // This is 8388608, which the expected text in the table spells out as digits. Change both
    // together.
    constexpr std::size_t kTotal = 8 * 1024 * 1024;
    // The value depends on the position, so the receiver can check each byte without a second
    // copy. The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but
    // byte 256 is (1792 + 1) & 0xFF = 1. Lost or swapped pieces thus show up.
    auto byteAt = [](std::size_t i) { return static_cast<char>((i * 7 + i / 251) & 0xFF); };
    std::string data(kTotal, '\0');
    for (std::size_t i = 0; i < kTotal; ++i) data[i] = byteAt(i);

    // firstWrong equal to kTotal means no wrong byte so far, as valid positions end at kTotal - 1.
    std::size_t sent = 0, received = 0, firstWrong = kTotal;
    bool refused = false;
    std::string buffer(65536, '\0');
    const auto deadline = steady_clock::now() + std::chrono::seconds(30);
    // First fill the client's side until it takes nothing more.
    while (!refused && sent < kTotal) {
        std::size_t n = 0;
        // substr clamps at the end of the data, so the last piece may be shorter than 65536 bytes.
        const int e = c.client.Send(std::string_view(data).substr(sent, 65536), n);
        if (tcp::WouldBlock(e)) refused = true;
        else if (e) return Failure("send", e);
        sent += n;
    }
    while (received < kTotal && steady_clock::now() < deadline) {
        // One thread plays both sides. The zero timeout keeps a full client side from holding up
        // the reading below, which is what makes room again.
        if (sent < kTotal && tcp::WaitWritable(c.client, milliseconds(0)) == tcp::Readiness::Ready) {
            std::size_t n = 0;
            const int e = c.client.Send(std::string_view(data).substr(sent, 65536), n);
            if (e && !tcp::WouldBlock(e)) return Failure("send", e);
            sent += n;
        }
        // Short on purpose: with nothing to read, the loop soon gets back to sending more.
        if (tcp::WaitReadable(c.peer, milliseconds(20)) != tcp::Readiness::Ready) continue;
        std::size_t got = 0;
        const int e = c.peer.Receive(buffer.data(), buffer.size(), got);
        if (e && !tcp::WouldBlock(e)) return Failure("receive", e);
        // Zero bytes without an error is how TCP reports that the other side has closed.
        if (!e && got == 0) return "the connection ended early";
        // Positions count from the start of the stream, not of this piece, so received is raised
        // only after the check. The loop stops at the first mismatch and keeps its position.
        for (std::size_t i = 0; i < got && firstWrong == kTotal; ++i)
            if (buffer[i] != byteAt(received + i)) firstWrong = received + i;
        received += got;
    }
    return std::string(refused ? "the socket filled up" : "the socket never filled up") + ", " +
           std::to_string(received) + " bytes arrived" +
           (firstWrong == kTotal ? " in order" : ", the first wrong at " + std::to_string(firstWrong));
}

// ------------------------------------------------- the command line's stream

// A port that was just listened on and is free again.
std::uint16_t FreedPort() {
    tcp::StreamSocket s;
    std::uint16_t port = 0;
    // The calls run left to right and the chain stops at the first nonzero error, so port is read
    // only from a socket that is listening.
    if (s.Open() || s.Listen(tcp::kLoopbackAddress, 0, 1) || s.LocalPort(port)) return 0;
    return port;
}

std::string LineRefusedConnect() {
    line::StreamSocket client;
    // This Connect takes the time limit itself, so there is no would-block step to handle as in
    // RefusedConnect.
    const int error = client.Connect({line::kLoopbackAddress, FreedPort()}, kPatience);
    return "connect gives " + std::to_string(error) + (line::ErrorText(error).empty() ? ", no text" : "");
}

// The console peer's side from the console's seam; the command line's
// stream connects, sends a line, reads the answer, waits out a silence and
// sees the close.
std::string LineRoundTrip() {
    tcp::StreamSocket listener, peer;
    std::uint16_t port = 0;
    if (const int e = listener.Open()) return Failure("open", e);
    if (const int e = listener.Listen(tcp::kLoopbackAddress, 0, 1)) return Failure("listen", e);
    if (const int e = listener.LocalPort(port)) return Failure("port", e);
    line::StreamSocket client;
    // The system completes the handshake from the listener's backlog before anyone accepts, so a
    // single thread can connect first and accept afterwards.
    if (const int e = client.Connect({line::kLoopbackAddress, port}, kPatience)) return Failure("connect", e);
    if (tcp::WaitReadable(listener, kPatience) != tcp::Readiness::Ready) return "no connection to accept";
    if (const int e = listener.Accept(peer)) return Failure("accept", e);
    if (const int e = client.SendAll("B91B95;L;ES;\r\n")) return Failure("send", e);

    // Room for more than the 14 bytes of the line, so extra bytes would show in the reported
    // count.
    std::string got(64, '\0');
    std::size_t n = 0;
    if (tcp::WaitReadable(peer, kPatience) != tcp::Readiness::Ready || peer.Receive(got.data(), got.size(), n))
        return "the peer got nothing";
    got.resize(n);
    std::size_t sent = 0;
    if (peer.Send("OK\r\n", sent) || sent != 4) return "no answer sent";
    std::string answer;
    const auto deadline = steady_clock::now() + kPatience;
    // TCP may deliver the four bytes of the answer in pieces, so the loop goes on until all are
    // there. It counts on Receive adding to answer rather than replacing it.
    while (answer.size() < 4 && steady_clock::now() < deadline)
        if (client.Receive(answer, kPatience).kind == line::StreamSocket::Read::Kind::Failed) return "receive failed";
    // Must come before the peer closes: the connection is open with nothing to read, so only a
    // timeout is right here.
    const auto silence = client.Receive(answer, milliseconds(50)).kind;
    peer.Close();
    // Starting at Data makes the loop run at least once. Leftover data is read past, and the first
    // other outcome decides between "then closed" and "never closed".
    line::StreamSocket::Read::Kind end = line::StreamSocket::Read::Kind::Data;
    while (end == line::StreamSocket::Read::Kind::Data && steady_clock::now() < deadline)
        end = client.Receive(answer, kPatience).kind;
    return std::to_string(got.size()) + " bytes sent, '" + answer.substr(0, 2) + "' back, " +
           (silence == line::StreamSocket::Read::Kind::TimedOut ? "then silence, " : "no silence, ") +
           (end == line::StreamSocket::Read::Kind::Closed ? "then closed" : "never closed");
}

// The peer resets the connection after the line: a receive tells a reset,
// not an orderly close.
std::string LineResetByThePeer() {
    tcp::StreamSocket listener, peer;
    std::uint16_t port = 0;
    if (const int e = listener.Open()) return Failure("open", e);
    if (const int e = listener.Listen(tcp::kLoopbackAddress, 0, 1)) return Failure("listen", e);
    if (const int e = listener.LocalPort(port)) return Failure("port", e);
    line::StreamSocket client;
    if (const int e = client.Connect({line::kLoopbackAddress, port}, kPatience)) return Failure("connect", e);
    if (tcp::WaitReadable(listener, kPatience) != tcp::Readiness::Ready) return "no connection to accept";
    if (const int e = listener.Accept(peer)) return Failure("accept", e);
    if (const int e = client.SendAll("B91B95;L;ES;\r\n")) return Failure("send", e);
    // Waits until the line has reached the peer but leaves it unread, so the reset comes after the
    // line and not in place of it.
    if (tcp::WaitReadable(peer, kPatience) != tcp::Readiness::Ready) return "the peer got nothing";
    peer.Abort();
    std::string answer;
    const auto deadline = steady_clock::now() + kPatience;
    for (;;) {
        // Data and timeouts go round again until the deadline; only a failure or a close settles
        // the case. A close returns its own text, which differs from the expected one, so the row
        // fails if a reset is reported as a normal end.
        const auto read = client.Receive(answer, kPatience);
        if (read.kind == line::StreamSocket::Read::Kind::Failed) return "receive gives " + std::to_string(read.error);
        if (read.kind == line::StreamSocket::Read::Kind::Closed) return std::string("receive sees an orderly close");
        if (steady_clock::now() > deadline) return std::string("no end seen");
    }
}

std::string LineLookUp() {
    const auto dotted = line::LookUpIpv4("127.0.0.1");
    const auto named = line::LookUpIpv4("localhost");
    // An empty optional never equals an address, so a failed look-up of the dotted form reads as
    // "dotted lost". For localhost any 127.x.x.x will do: 0x7F000001 >> 24 is 127. The address is
    // tested before it is dereferenced, and without one the look-up's error text is shown.
    return std::string(dotted.address == line::kLoopbackAddress ? "dotted stands for itself" : "dotted lost") +
           (named.address && (*named.address >> 24) == 127 ? ", localhost is loopback" : ", " + named.error);
}

// ------------------------------------------------------------------ the table

struct ContractCase {
    // Becomes part of the test's name, so it must be unique in the table and made of characters
    // GoogleTest accepts there, such as letters and digits.
    const char* name;
    std::function<std::string()> run;       // what this system did
    // Built on demand, because several rows put in error numbers whose values differ between
    // systems.
    std::function<std::string()> expected;  // what every system must do
};

// Rows share no state: each run function opens its own sockets, so rows can be added, moved or run
// alone.
const ContractCase kCases[] = {
    {"PortHeldGivesAddressInUse", PortHeld,
     [] { return "bind gives " + std::to_string(udp::kAddressInUse) + ", a text without a final stop"; }},
    {"BroadcastLoopsBack", BroadcastLoopsBack, [] { return std::string("5 bytes 'KT-XL'"); }},
    {"DatagramsLongerThanTheBufferAreDropped", OversizedDatagramsDropped,
     [] { return "too long, " + std::to_string(kListenerBuffer) + " bytes, too long, 0 bytes"; }},
    {"LoopbackIsListed", LoopbackListed, [] { return std::string("up, /8, with an index"); }},
    {"SentViaAnInterfaceArrivesThereAndSaysSo", SentViaAnInterfaceArrivesThere,
     [] { return std::string("5 bytes from its address on it, 5 bytes from its address on it, one source port"); }},
    {"WakeEndsAWaitAndWinsOverADatagram", WakeEndsTheWait,
     [] { return std::string("woken at once, woken with a datagram waiting, readable once drained"); }},
    {"RefusedConnect", RefusedConnect,
     [] { return "connect gives " + std::to_string(tcp::kConnectionRefused); }},
    {"ResetByThePeer", ResetByThePeer, [] { return "peek gives " + std::to_string(tcp::kConnectionReset); }},
    {"FullSendBufferDrainedInOrder", FullSendBufferDrainedInOrder,
     [] { return std::string("the socket filled up, 8388608 bytes arrived in order"); }},
    {"LineStreamRefusedConnect", LineRefusedConnect,
     [] { return "connect gives " + std::to_string(tcp::kConnectionRefused); }},
    {"LineStreamRoundTrip", LineRoundTrip,
     [] { return std::string("14 bytes sent, 'OK' back, then silence, then closed"); }},
    {"LineStreamResetByThePeer", LineResetByThePeer,
     [] { return "receive gives " + std::to_string(tcp::kConnectionReset); }},
    {"LineStreamLookUp", LineLookUp, [] { return std::string("dotted stands for itself, localhost is loopback"); }},
};

// Failures name the row, not its bytes.
void PrintTo(const ContractCase& c, std::ostream* os) { *os << c.name; }

class SocketContract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(SocketContract, HoldsOnThisSystem) {
    const ContractCase& c = GetParam();
    // Comparing whole sentences means a mismatch prints what was seen beside what was expected,
    // including the step that failed.
    EXPECT_EQ(c.run(), c.expected());
}

// Without the naming function the tests would be numbered by position. With it a row can be picked
// by name, as in Sockets/SocketContract.HoldsOnThisSystem/RefusedConnect.
INSTANTIATE_TEST_SUITE_P(Sockets, SocketContract, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ContractCase>& info) { return info.param.name; });

}  // namespace
