#pragma once
// The one TCP connection of `send`, on the configuration family's socket
// seam (config/platform/Stream.h). Errors carry the system's own message.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Stream.h"

namespace orvalis::cli {

class LineConnection {
public:
    // Looks host up (IPv4) and connects, waiting at most `limit`; throws
    // Failure with the system's message ("Connection refused").
    void Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit);
    // Sends every byte; throws Failure.
    void Send(std::string_view bytes);
    // Waits at most `limit` for data: the bytes that arrived (possibly none
    // yet), an empty string when the peer closed the connection, nothing
    // when the limit passed. Throws Failure.
    std::optional<std::string> Receive(std::chrono::milliseconds limit);

private:
    config::platform::StreamSocket socket_;
};

}  // namespace orvalis::cli
