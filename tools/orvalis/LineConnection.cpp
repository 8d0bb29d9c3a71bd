#include "LineConnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Values.h"

namespace orvalis::cli {

namespace {
[[noreturn]] void SystemFailure(const std::string& what, int error) {
    throw Failure(what + ": " + std::strerror(error));
}
}  // namespace

LineConnection::~LineConnection() {
    if (fd_ >= 0) ::close(fd_);
}

void LineConnection::Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) throw Failure("cannot find " + host + ": " + ::gai_strerror(lookup));
    const sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);

    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) SystemFailure("cannot create a socket", errno);
    const std::string where = "cannot connect to " + host + ":" + std::to_string(port);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) SystemFailure(where, errno);
        pollfd p{fd_, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(limit.count()));
        if (ready == 0) SystemFailure(where, ETIMEDOUT);
        if (ready < 0) SystemFailure(where, errno);
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) SystemFailure(where, error);
    }
}

void LineConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            if (errno == EINTR) continue;
            SystemFailure("cannot send", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::optional<std::string> LineConnection::Receive(std::chrono::milliseconds limit) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(limit.count()));
    if (ready < 0) SystemFailure("cannot receive", errno);
    if (ready == 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return std::nullopt;
        SystemFailure("cannot receive", errno);
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace orvalis::cli
