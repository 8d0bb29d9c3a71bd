#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace orvalis::manager::test {

namespace {

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// A socket bound to 127.0.0.1 on an ephemeral port; returns it and the port.
int boundLoopback(std::uint16_t& port, int receiveBuffer) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("socket");
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fail("bind");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

LoopbackPeer::LoopbackPeer(int receiveBuffer) : receiveBuffer_(receiveBuffer) {
    listener_ = boundLoopback(port_, receiveBuffer);
    if (::listen(listener_, 8) != 0) fail("listen");
}

LoopbackPeer::~LoopbackPeer() {
    if (connection_ >= 0) ::close(connection_);
    ::close(listener_);
}

bool LoopbackPeer::accept() {
    if (connection_ >= 0) return true;
    connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection_ >= 0 && receiveBuffer_ > 0)
        ::setsockopt(connection_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, sizeof receiveBuffer_);
    return connection_ >= 0;
}

const std::string& LoopbackPeer::received() {
    if (!accept() || !reading_ || end_) return received_;
    char buffer[65536];
    for (;;) {
        const ssize_t r = ::recv(connection_, buffer, sizeof buffer, 0);
        if (r > 0) {
            received_.append(buffer, static_cast<std::size_t>(r));
            continue;
        }
        if (r == 0) end_ = true;
        break;
    }
    return received_;
}

bool LoopbackPeer::anotherConnectionWaiting() {
    const int extra = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (extra < 0) return false;
    ::close(extra);
    return true;
}

bool LoopbackPeer::sawEnd() {
    received();
    return end_;
}

void LoopbackPeer::send(std::string_view bytes) {
    if (!accept()) throw std::logic_error("no connection to send on");
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t r = ::send(connection_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (r > 0) {
            sent += static_cast<std::size_t>(r);
        } else if (errno == EAGAIN) {
            pollfd writable{connection_, POLLOUT, 0};
            ::poll(&writable, 1, 1000);
        } else if (errno != EINTR) {
            fail("send");
        }
    }
}

void LoopbackPeer::close() {
    if (connection_ >= 0) ::close(connection_);
    connection_ = -1;
}

void LoopbackPeer::reset() {
    if (connection_ < 0) return;
    const linger abort{1, 0};
    ::setsockopt(connection_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close();
}

std::uint16_t closedPort() {
    std::uint16_t port = 0;
    ::close(boundLoopback(port, 0));
    return port;
}

} // namespace orvalis::manager::test
