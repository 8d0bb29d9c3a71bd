#pragma once
// The one TCP connection of `send`: a blocking layer on the non-blocking
// stream socket and the waits of common/system. Errors carry the system's
// own message.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/Stream.h"

namespace orvalis::cli {

class LineConnection {
public:
    // Looks host up (IPv4) and connects, waiting at most `limit`; throws
    // Failure with the system's message ("Connection refused").
    void Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit);
    // Listens on `local` and waits until `deadline` for a board to connect
    // (a board in client mode); takes the first, closes the listener (a
    // second board then finds nothing) and returns the board's address.
    // Throws Failure: the port held (by whom, where the system tells), or
    // no board in time.
    system::Endpoint Accept(system::Endpoint local, std::chrono::steady_clock::time_point deadline);
    // Sends every byte, waiting while the system's buffer is full; throws
    // Failure.
    void Send(std::string_view bytes);
    // Waits at most `limit` for data: the bytes that arrived (possibly none
    // yet), an empty string when the peer closed the connection, nothing
    // when the limit passed. Throws Failure, for a reset by the peer too.
    std::optional<std::string> Receive(std::chrono::milliseconds limit);

private:
    system::StreamSocket socket_;
};

}  // namespace orvalis::cli
