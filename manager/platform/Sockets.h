// The console's system seam: the TCP calls of the client (and of the test
// peers), the name lookup and the termination requests, on POSIX sockets or
// on Winsock (the one chosen when the program is built), and nothing of Qt.
// A failed call reports the system's own error number (errno, or
// WSAGetLastError on Windows) and ErrorText gives the system's own text for
// it, so the messages built from them read as the system's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalis::manager::platform {

// A file descriptor, or a SOCKET on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// Error numbers the client and its tests tell apart, in this system's
// numbering (ECONNREFUSED or WSAECONNREFUSED, and so on).
extern const int kConnectionRefused;
extern const int kConnectionReset;
extern const int kNetworkUnreachable;
// What a send gives once the peer has reset the connection and the reset
// has been seen (EPIPE; Winsock keeps saying WSAECONNRESET).
extern const int kConnectionBroken;
// What Resolve gives for a name that does not exist.
extern const int kHostNotFound;

// "Try again later": the socket cannot take or give bytes now, or (after
// Connect) the connection is on its way.
bool WouldBlock(int error);

// The system's text for an error number: a socket error, or a lookup error
// as Resolve reports it (on POSIX the negative EAI_ codes).
std::string ErrorText(int error);

inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;

// A dotted IPv4 address ("127.0.0.1"), or nothing for any other text.
std::optional<std::uint32_t> ParseIpv4(const std::string& dotted);

struct LookupResult {
    // 0, or the resolver's code (POSIX: a negative EAI_ value, or errno for
    // EAI_SYSTEM; Windows: the WSA error number).
    int code = 0;
    std::uint32_t address = 0;  // host byte order
};
// Resolves a host name to one IPv4 address; blocks.
LookupResult Resolve(const std::string& host);

// A non-blocking IPv4 TCP socket. Calls that can fail return 0 or the
// system's error number. Closed on destruction; movable, not copyable.
class StreamSocket {
public:
    StreamSocket() = default;
    ~StreamSocket();
    StreamSocket(StreamSocket&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
    StreamSocket& operator=(StreamSocket&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.handle_;
            other.handle_ = kNoHandle;
        }
        return *this;
    }
    StreamSocket(const StreamSocket&) = delete;
    StreamSocket& operator=(const StreamSocket&) = delete;

    int Open();
    bool IsOpen() const { return handle_ != kNoHandle; }
    Handle NativeHandle() const { return handle_; }

    // 0 when connected at once; WouldBlock(result) while the connection is
    // on its way: the socket becomes writable (or, on Windows, shows an
    // exception) when it is settled, and ConnectOutcome tells how.
    int Connect(std::uint32_t address, std::uint16_t port);
    // After Connect: 0 once connected, an error that WouldBlock accepts
    // while the attempt is still on its way, or why it failed.
    int ConnectOutcome() const;

    // Takes what the socket can take now; `sent` is how many bytes went.
    // Never raises a signal for a connection the peer has closed.
    int Send(std::string_view bytes, std::size_t& sent);
    // Takes what has arrived, up to `size` bytes. 0 with `got` 0: the peer
    // has closed the connection.
    int Receive(char* buffer, std::size_t size, std::size_t& got);
    // Like Receive, but leaves the bytes in the socket.
    int Peek(char* buffer, std::size_t size, std::size_t& got);
    // How many bytes can be received now without waiting (0 when unknown).
    std::size_t Available() const;

    void SetReceiveBuffer(int bytes);
    // Binds to address:port (0 for an ephemeral port) and listens.
    int Listen(std::uint32_t address, std::uint16_t port, int backlog);
    int LocalPort(std::uint16_t& port) const;
    // Takes a waiting connection, non-blocking like this one.
    int Accept(StreamSocket& connection);

    // Ends the connection with a reset instead of an orderly close.
    void Abort();
    void Close();

private:
    Handle handle_ = kNoHandle;
};

enum class Readiness { Ready, TimedOut, Failed };
// Waits until `socket` can take bytes, or its connection attempt has
// settled either way, for at most `timeout`.
Readiness WaitWritable(const StreamSocket& socket, std::chrono::milliseconds timeout);
// Waits until `socket` has bytes, an end, an error or a connection to take.
Readiness WaitReadable(const StreamSocket& socket, std::chrono::milliseconds timeout);

// The system's requests to end the process (SIGTERM and SIGINT; on Windows
// the console's Ctrl+C, Ctrl+Break and close events) made into a wake-up:
// the returned handle becomes readable on each request, from the thread that
// watches it (kNoHandle when it cannot be set up). Installed once per process.
Handle WatchTerminationRequests();
// Takes back the requests seen so far.
void DrainTerminationRequests();

} // namespace orvalis::manager::platform
