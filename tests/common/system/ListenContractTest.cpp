// The listening socket's part of the contract (system/Listener.h), one table
// run against the build's system like the socket table beside it: a held
// port, an accept that tells the peer, a second connection refused while
// the first goes on, a peer that connects and sends nothing, a peer that
// resets. Real sockets on loopback, in the test's private namespace.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "system/Error.h"
#include "system/Ipv4.h"
#include "system/Listener.h"
#include "system/PortHolder.h"
#include "system/Stream.h"
#include "system/Wait.h"

namespace orvalis::system {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPatience{5000};
// How long a peer that sends nothing is watched.
constexpr milliseconds kSilence{200};

std::string Failure(const char* what, int error) { return std::string(what) + " failed: " + std::to_string(error); }

// A listener on 127.0.0.1, an ephemeral port.
struct Listening {
    ListeningSocket socket;
    Endpoint local;
    std::string failure;

    Listening() {
        if (const int e = socket.Listen({kLoopbackAddress, 0}))
            failure = Failure("listen", e);
        else if (const int e = socket.LocalEndpoint(local))
            failure = Failure("port", e);
    }
};

int Dial(StreamSocket& client, Endpoint to) {
    if (const int e = client.Open()) return e;
    const int e = client.Connect(to);
    if (!WouldBlock(e)) return e;
    if (WaitWritable(client.NativeHandle(), kPatience) != Readiness::Ready) return kTimedOut;
    return client.ConnectOutcome();
}

// Waits for a connection and takes it; "" or what went wrong.
std::string Take(ListeningSocket& listener, StreamSocket& connection, Endpoint& peer) {
    if (WaitReadable(listener.NativeHandle(), kPatience) != Readiness::Ready) return "no connection came";
    if (const int e = listener.Accept(connection, peer)) return Failure("accept", e);
    return "";
}

// A client dialled to the listener and the connection taken for it; "" or
// what went wrong.
std::string Connect(Listening& l, StreamSocket& client, StreamSocket& connection, Endpoint& peer) {
    if (const int e = Dial(client, l.local)) return Failure("connect", e);
    return Take(l.socket, connection, peer);
}

// What a receive on `s` gives within `limit`: "N bytes 'text'", "end",
// "silent" or "error N".
std::string Next(StreamSocket& s, milliseconds limit = kPatience) {
    if (WaitReadable(s.NativeHandle(), limit) != Readiness::Ready) return "silent";
    char buffer[64];
    std::size_t got = 0;
    const int e = s.Receive(buffer, sizeof buffer, got);
    if (e != 0) return "error " + std::to_string(e);
    if (got == 0) return "end";
    return std::to_string(got) + " bytes '" + std::string(buffer, got) + "'";
}

std::string SendText(StreamSocket& s, std::string_view text) {
    std::size_t sent = 0;
    if (const int e = s.Send(text, sent)) return Failure("send", e);
    return sent == text.size() ? "" : "sent " + std::to_string(sent);
}

// A port held on loopback, asked for on every address; then held and asked
// for on every address.
std::string HeldPort() {
    std::string seen;
    for (const std::uint32_t held : {kLoopbackAddress, kAnyAddress}) {
        ListeningSocket first, second;
        Endpoint local;
        if (const int e = first.Listen({held, 0})) return Failure("listen", e);
        first.LocalEndpoint(local);
        const int error = second.Listen({kAnyAddress, local.port});
        seen += (seen.empty() ? "" : "; ") + std::string("listen gives ") + std::to_string(error) +
                (second.IsOpen() ? ", left open" : ", closed");
    }
    return seen;
}

std::string NothingWaiting() {
    Listening l;
    if (!l.failure.empty()) return l.failure;
    StreamSocket connection;
    Endpoint peer;
    const int e = l.socket.Accept(connection, peer);
    return WouldBlock(e) ? "accept would block" : Failure("accept", e);
}

std::string AcceptTellsThePeer() {
    Listening l;
    if (!l.failure.empty()) return l.failure;
    StreamSocket client, connection;
    Endpoint peer, from;
    if (std::string failed = Connect(l, client, connection, peer); !failed.empty()) return failed;
    client.LocalEndpoint(from);
    std::string seen = peer.address == kLoopbackAddress && peer.port == from.port ? "the peer is the client"
                                                                                  : "another peer";
    if (std::string failed = SendText(client, "E;1S;L;\r\n"); !failed.empty()) return seen + ", " + failed;
    seen += ", " + Next(connection);
    if (std::string failed = SendText(connection, "1S;1;"); !failed.empty()) return seen + ", " + failed;
    return seen + ", " + Next(client);
}

// The console takes a second connection while one is up and closes it at
// once: the second peer sees an orderly end, the first goes on.
std::string SecondRefused() {
    Listening l;
    if (!l.failure.empty()) return l.failure;
    StreamSocket first, second, one, two;
    Endpoint peer1, peer2;
    if (std::string failed = Connect(l, first, one, peer1); !failed.empty()) return "first: " + failed;
    if (std::string failed = Connect(l, second, two, peer2); !failed.empty()) return "second: " + failed;
    std::string seen = peer1.port != peer2.port ? "two peers" : "one peer twice";
    two.Close();
    seen += ", the second sees " + Next(second);
    if (std::string failed = SendText(first, "x"); !failed.empty()) return seen + ", " + failed;
    return seen + ", the first goes on: " + Next(one);
}

std::string PeerSendsNothing() {
    Listening l;
    if (!l.failure.empty()) return l.failure;
    StreamSocket client, connection;
    Endpoint peer;
    if (std::string failed = Connect(l, client, connection, peer); !failed.empty()) return failed;
    char byte;
    std::size_t got = 0;
    const int e = connection.Receive(&byte, 1, got);
    return std::string(WouldBlock(e) ? "a receive would block" : Failure("receive", e)) + ", " +
           Next(connection, kSilence);
}

std::string PeerResets() {
    Listening l;
    if (!l.failure.empty()) return l.failure;
    StreamSocket client, connection;
    Endpoint peer;
    if (std::string failed = Connect(l, client, connection, peer); !failed.empty()) return failed;
    client.Abort();
    return Next(connection);
}

struct ListenCase {
    const char* name;
    std::function<std::string()> run;
    std::function<std::string()> expected;
};

const ListenCase kCases[] = {
    {"HeldPortGivesAddressInUse", HeldPort,
     [] {
         const std::string once = "listen gives " + std::to_string(kAddressInUse) + ", closed";
         return once + "; " + once;
     }},
    {"AcceptWithNothingWaitingWouldBlock", NothingWaiting, [] { return std::string("accept would block"); }},
    {"AcceptTellsThePeer", AcceptTellsThePeer,
     [] { return std::string("the peer is the client, 9 bytes 'E;1S;L;\r\n', 5 bytes '1S;1;'"); }},
    {"ASecondConnectionClosedAtOnceEndsInOrder", SecondRefused,
     [] { return std::string("two peers, the second sees end, the first goes on: 1 bytes 'x'"); }},
    {"APeerThatSendsNothing", PeerSendsNothing, [] { return std::string("a receive would block, silent"); }},
    {"APeerThatResets", PeerResets, [] { return "error " + std::to_string(kConnectionReset); }},
};

void PrintTo(const ListenCase& c, std::ostream* os) { *os << c.name; }

class ListenContract : public ::testing::TestWithParam<ListenCase> {};

TEST_P(ListenContract, HoldsOnThisSystem) {
    const ListenCase& c = GetParam();
    EXPECT_EQ(c.run(), c.expected());
}

INSTANTIATE_TEST_SUITE_P(Listening, ListenContract, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ListenCase>& info) { return info.param.name; });

#if !defined(_WIN32)
// Linux tells who listens (/proc); wine gives no owner of a TCP port, so
// there the holder is left untold, as the programs' texts allow.
TEST(TcpPortHolder, NamesTheProgramThatListens) {
    Listening l;
    ASSERT_EQ(l.failure, "");
    std::string self;
    std::getline(std::ifstream("/proc/self/comm"), self);
    EXPECT_EQ(TcpPortHolder(l.local.port), self);
    StreamSocket client;
    ASSERT_EQ(Dial(client, l.local), 0);
    // A connected socket on another port is no listener.
    Endpoint from;
    client.LocalEndpoint(from);
    EXPECT_EQ(TcpPortHolder(from.port), "");
}
#endif

}  // namespace
}  // namespace orvalis::system
