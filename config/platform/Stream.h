#pragma once
// The configuration family's TCP seam, for the command line's console
// lines: one blocking-free TCP connection on POSIX sockets or on Winsock,
// and the host name lookup. Errors are the system's own numbers, and
// ErrorText (Sockets.h) gives their descriptions.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Sockets.h"

namespace orvalis::config::platform {

// ETIMEDOUT or WSAETIMEDOUT: a connection attempt that took too long.
extern const int kTimedOut;

// The first IPv4 address of host (a dotted address stands for itself), or
// the system's description of why there is none.
struct Lookup {
    std::optional<std::uint32_t> address;  // host byte order
    std::string error;
};
Lookup LookUpIpv4(const std::string& host);

class StreamSocket {
public:
    StreamSocket() = default;
    ~StreamSocket();
    StreamSocket(const StreamSocket&) = delete;
    StreamSocket& operator=(const StreamSocket&) = delete;

    // Connects, waiting at most `limit`: 0, or the system's error number
    // (kTimedOut when the limit passed).
    int Connect(Endpoint to, std::chrono::milliseconds limit);
    // Sends every byte, waiting while the system's buffer is full: 0 or
    // the system's error number.
    int SendAll(std::string_view bytes);

    struct Read {
        enum class Kind { Data, Closed, TimedOut, Failed };
        Kind kind = Kind::TimedOut;
        int error = 0;
    };
    // Waits at most `limit` for bytes and appends what has come to `into`.
    Read Receive(std::string& into, std::chrono::milliseconds limit);

    void Close();

private:
    Handle handle_ = kNoHandle;
};

}  // namespace orvalis::config::platform
