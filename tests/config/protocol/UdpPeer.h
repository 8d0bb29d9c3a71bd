#pragma once
// A plain UDP socket for the endpoint tests: receives what the program
// broadcasts and sends what a board would answer, on loopback only.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "system/Datagram.h"
#include "system/Error.h"
#include "system/Wait.h"

namespace orvalis::config::testsupport {

struct Received {
    std::string bytes;
    std::uint16_t sourcePort = 0;
};

// The message of the SocketError that action throws, or "no error".
template <typename Action>
std::string SocketErrorOf(Action action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

class UdpPeer {
public:
    // Binds 0.0.0.0:port (0 for an ephemeral port) so broadcasts reach it.
    explicit UdpPeer(std::uint16_t port = 0) {
        if (socket_.Open() != 0) throw std::runtime_error("socket");
        if (socket_.Bind({system::kAnyAddress, port}) != 0) throw std::runtime_error("bind");
        system::Endpoint local;
        socket_.LocalEndpoint(local);
        port_ = local.port;
    }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    std::uint16_t Port() const { return port_; }

    // Waits up to timeoutMs for a datagram (0: takes one only if it is there).
    std::optional<Received> Receive(int timeoutMs = 2000) {
        using Clock = std::chrono::steady_clock;
        std::string buffer(70000, '\0');
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(left);
            if (system::WaitReadable(socket_.NativeHandle(), wait) == system::Readiness::Ready) {
                const system::Received r = socket_.ReceiveFrom(buffer);
                if (r.kind == system::Received::Kind::Datagram) {
                    buffer.resize(r.size);
                    return Received{buffer, r.from.port};
                }
                if (r.kind != system::Received::Kind::Nothing) return std::nullopt;
            }
            if (Clock::now() >= deadline) return std::nullopt;
        }
    }

    void SendTo(std::uint16_t port, const std::string& bytes) {
        std::size_t sent = 0;
        const int error = socket_.SendTo(bytes, {system::kLoopbackAddress, port}, sent);
        if (error != 0) throw std::runtime_error("sendto: " + system::ErrorText(error));
        if (sent != bytes.size()) throw std::runtime_error("sendto: not all bytes sent");
    }

private:
    system::DatagramSocket socket_;
    std::uint16_t port_ = 0;
};

}  // namespace orvalis::config::testsupport
