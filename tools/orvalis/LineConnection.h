#pragma once
// The one TCP connection of `send`, on the system's sockets: this file is
// the command line's only TCP code. Errors carry the system's own message.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalis::cli {

class LineConnection {
public:
    LineConnection() = default;
    ~LineConnection();
    LineConnection(const LineConnection&) = delete;
    LineConnection& operator=(const LineConnection&) = delete;

    // Resolves host (IPv4) and connects, waiting at most `limit`; throws
    // Failure with the system's message ("Connection refused").
    void Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit);
    // Sends every byte; throws Failure.
    void Send(std::string_view bytes);
    // Waits at most `limit` for data: the bytes that arrived, an empty
    // string when the peer closed the connection, nothing when none came.
    // Throws Failure.
    std::optional<std::string> Receive(std::chrono::milliseconds limit);

private:
    int fd_ = -1;
};

}  // namespace orvalis::cli
