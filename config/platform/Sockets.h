#pragma once
// OrvalisConfig's system seam: the few socket calls the UDP endpoints make,
// on POSIX sockets or on Winsock (the one chosen when the program is built),
// and nothing of Qt. A failed call reports the system's own error number
// (errno, or WSAGetLastError on Windows) and ErrorText gives the system's own
// description of it, so the messages built from them read as the system's.
//
// Every call returns at once: the sockets never block. A thread that must
// wait for a datagram waits in WaitReadable, together with a Waker that
// another thread uses to end the wait.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvalis::config::platform {

// A file descriptor, or a SOCKET on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// Error numbers the endpoints tell apart, in this system's numbering
// (EADDRINUSE or WSAEADDRINUSE, and so on).
extern const int kAddressInUse;
extern const int kMessageTooLong;
extern const int kNoDestination;

// The system's description of an error number, without a final full stop.
std::string ErrorText(int error);

// An IPv4 address and a port, both in host byte order.
struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};
inline constexpr std::uint32_t kAnyAddress = 0x00000000;
inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;
inline constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFF;

// A dotted IPv4 address ("255.255.255.255"), or nothing for any other text.
std::optional<std::uint32_t> ParseIpv4(const std::string& dotted);

// What one receive found.
struct Received {
    enum class Kind {
        Datagram,  // `size` bytes from `from` are in the buffer
        TooLong,   // a datagram longer than the buffer was taken and dropped
        Nothing,   // nothing was waiting
        Failed,    // `error` holds the system's error number
    };
    Kind kind = Kind::Nothing;
    std::size_t size = 0;
    Endpoint from;
    int error = 0;
    // Where it arrived, once RequestArrivalInfo has succeeded: the index of
    // the local interface and the local address it was taken for (0: unknown).
    std::uint32_t interfaceIndex = 0;
    std::uint32_t localAddress = 0;
};

// The interface a datagram is to leave by: its index and its address.
struct Via {
    std::uint32_t interfaceIndex = 0;
    std::uint32_t address = 0;  // host byte order
};

// A non-blocking IPv4 UDP socket. Calls that can fail return 0 or the
// system's error number. Closed on destruction; movable, not copyable.
class DatagramSocket {
public:
    DatagramSocket() = default;
    ~DatagramSocket();
    DatagramSocket(DatagramSocket&& other) noexcept : handle_(other.handle_), bound_(std::move(other.bound_)) {
        other.handle_ = kNoHandle;
        other.bound_.clear();
    }
    DatagramSocket& operator=(DatagramSocket&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.handle_;
            other.handle_ = kNoHandle;
            bound_ = std::move(other.bound_);
            other.bound_.clear();
        }
        return *this;
    }
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    int Open();
    bool IsOpen() const { return handle_ != kNoHandle; }
    Handle NativeHandle() const { return handle_; }

    int EnableBroadcast();
    // Binds without address reuse: a port another socket holds gives
    // kAddressInUse (on Windows the port is also taken exclusively, so that
    // no later socket can share it either).
    int Bind(Endpoint local);
    // The bound address and port (the port the system chose for port 0).
    int LocalEndpoint(Endpoint& local) const;
    // Asks for a receive buffer of `bytes`, beyond the system's usual limit
    // where the process may; a smaller buffer is kept when it may not.
    void RequestReceiveBuffer(int bytes);

    // Sends `datagram` as one datagram; `sent` is how many bytes went.
    int SendTo(std::string_view datagram, Endpoint to, std::size_t& sent);
    // The same, out of the interface `via` whatever the routing would pick,
    // with via.address as the source: a limited broadcast reaches that
    // interface's segment only. On POSIX this socket sends it (IP_PKTINFO
    // names the interface); on Windows a socket of its own per interface,
    // bound to the interface's address and kept with this one until Close.
    int SendToVia(std::string_view datagram, Endpoint to, Via via, std::size_t& sent);
    // Asks the system to tell, with each received datagram, the interface
    // it arrived on and the local address (IP_PKTINFO).
    int RequestArrivalInfo();
    // Takes the next waiting datagram, if any, into `buffer`. A datagram
    // longer than the buffer is taken whole and reported as TooLong: none of
    // it is handed on.
    Received ReceiveFrom(std::span<char> buffer);

    void ShutdownSending();
    void Shutdown();
    void Close();

private:
    Handle handle_ = kNoHandle;
    // Windows only: the sockets bound to an interface's address for
    // SendToVia, one per address. Always empty on POSIX.
    struct BoundSocket {
        std::uint32_t address;
        Handle handle;
    };
    std::vector<BoundSocket> bound_;
};

// Ends a wait in WaitReadable from another thread, or from a signal handler
// (a pipe on POSIX; on Windows a loopback UDP socket that sends to itself).
class Waker {
public:
    Waker() = default;
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    int Open();
    bool IsOpen() const { return read_ != kNoHandle; }
    // Safe in a signal handler; a wake that finds one already waiting adds
    // nothing.
    void Wake() noexcept;
    // Takes back every wake so far.
    void Drain();
    void Close();
    // Becomes readable when woken.
    Handle ReadHandle() const { return read_; }

private:
    Handle read_ = kNoHandle;
    Handle write_ = kNoHandle;
};

enum class Readiness { Readable, Woken, TimedOut, Failed };

// Waits until `socket` has something to receive or `waker` is woken, for at
// most `timeout`. A wake wins over a waiting datagram.
Readiness WaitReadable(const DatagramSocket& socket, const Waker& waker, std::chrono::milliseconds timeout);

// The system's requests to end the process (SIGTERM and SIGINT; on Windows
// the console's Ctrl+C, Ctrl+Break and close events) made into a wake-up:
// the returned handle becomes readable on each request, from the thread that
// watches it (kNoHandle when it cannot be set up). Installed once per process.
Handle WatchTerminationRequests();
// Takes back the requests seen so far.
void DrainTerminationRequests();

}  // namespace orvalis::config::platform
