/*
 * Gives the tests a TCP endpoint of their own on 127.0.0.1. The constructor opens a listener on a
 * port the system picks; Accept takes the first waiting connection, and Received, SawEnd and Send
 * call it themselves, so a test may begin with whichever it needs. Setup and send errors become
 * exceptions, while a receive error just ends the current read, as there may be nothing to read
 * yet. DialLoopback goes the other way and connects a caller's socket to a listening port.
 */
#include "LoopbackPeer.h"

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "system/Wait.h"

namespace orvalis::manager::testsupport {

namespace {

[[noreturn]] void Fail(int error, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + system::ErrorText(error));
}

void Check(int error, const char* what) {
    if (error != 0) Fail(error, what);
}

// A listener on 127.0.0.1 with an ephemeral port; returns its port.
std::uint16_t ListenOnLoopback(system::StreamSocket& listener, int receiveBuffer) {
    Check(listener.Open(), "socket");
    // Set before Listen, so the small buffer already applies while a connection is being set up;
    // Accept sets it again on the connection itself.
    if (receiveBuffer > 0) listener.SetReceiveBuffer(receiveBuffer);
    Check(listener.Listen({system::kLoopbackAddress, 0}, 8), "listen");
    system::Endpoint local;
    Check(listener.LocalEndpoint(local), "getsockname");
    return local.port;
}

}  // namespace

LoopbackPeer::LoopbackPeer(int receiveBuffer) : receiveBuffer_(receiveBuffer) {
    port_ = ListenOnLoopback(listener_, receiveBuffer);
}

LoopbackPeer::~LoopbackPeer() = default;

bool LoopbackPeer::Accept() {
    if (connection_.IsOpen()) return true;
    if (listener_.Accept(connection_) != 0) return false;
    if (receiveBuffer_ > 0) connection_.SetReceiveBuffer(receiveBuffer_);
    return true;
}

const std::string& LoopbackPeer::Received() {
    if (!Accept() || !reading_ || end_) return received_;
    char buffer[65536];
    for (;;) {
        std::size_t got = 0;
        const int error = connection_.Receive(buffer, sizeof buffer, got);
        if (error == 0 && got > 0) {
            received_.append(buffer, got);
            continue;
        }
        // No error and zero bytes is the orderly end of the stream. An error, whether would-block
        // or a reset, leaves end_ false.
        if (error == 0) end_ = true;
        break;
    }
    return received_;
}

bool LoopbackPeer::AnotherConnectionWaiting() {
    system::StreamSocket extra;
    return listener_.Accept(extra) == 0;
}

bool LoopbackPeer::SawEnd() {
    Received();
    return end_;
}

void LoopbackPeer::Send(std::string_view bytes) {
    if (!Accept()) throw std::logic_error("no connection to send on");
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        std::size_t n = 0;
        const int error = connection_.Send(bytes.substr(sent), n);
        if (error == 0) {
            sent += n;
        } else if (system::WouldBlock(error)) {
            system::WaitWritable(connection_.NativeHandle(), std::chrono::milliseconds(1000));
        } else {
            Fail(error, "send");
        }
    }
}

void LoopbackPeer::Close() { connection_.Close(); }

void LoopbackPeer::Reset() { connection_.Abort(); }

std::uint16_t ClosedPort() {
    system::StreamSocket listener;
    return ListenOnLoopback(listener, 0);
}

bool DialLoopback(system::StreamSocket& socket, std::uint16_t port) {
    if (socket.Open()) return false;
    const int e = socket.Connect({system::kLoopbackAddress, port});
    if (e == 0) return true;
    if (!system::WouldBlock(e)) return false;
    // A pending connect makes the socket writable on failure too, so the outcome is asked for
    // afterwards.
    if (system::WaitWritable(socket.NativeHandle(), std::chrono::seconds(5)) != system::Readiness::Ready) return false;
    return socket.ConnectOutcome() == 0;
}

}  // namespace orvalis::manager::testsupport
