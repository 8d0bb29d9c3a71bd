#include "UdpEndpoints.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Handover.h"

namespace orvalis::config {

namespace {

// Large enough that a whole segment of boards answering at once (255 replies)
// waits in the system while the UI thread is busy.
constexpr int kSocketReceiveBuffer = 4 * 1024 * 1024;

int newUdpSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw SocketError("Cannot allocate socket.");
    return fd;
}

void enableBroadcast(int fd) {
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) throw SocketError(SocketErrorText(errno));
}

void closeQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::string SocketErrorText(int error) {
    return "Socket Error # " + std::to_string(error) + "\r\n" + std::strerror(error) + ".";
}

// ---------------------------------------------------------------- sender

BroadcastSender::BroadcastSender(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}

BroadcastSender::~BroadcastSender() { Close(); }

void BroadcastSender::Open() {
    if (IsActive()) return;
    int fd = newUdpSocket();
    try {
        enableBroadcast(fd);
    } catch (...) {
        closeQuietly(fd);
        throw;
    }
    fd_ = fd;
}

void BroadcastSender::Close() {
    if (!IsActive()) return;
    ::shutdown(fd_, SHUT_WR);
    closeQuietly(fd_);
}

void BroadcastSender::Send(std::string_view bytes) {
    Open();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    if (::inet_pton(AF_INET, host_.c_str(), &to.sin_addr) != 1) throw SocketError(SocketErrorText(EDESTADDRREQ));
    const ssize_t sent =
        ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0) {
        const int error = errno;
        if (error == EMSGSIZE) throw SocketError("Package Size Too Big.");
        throw SocketError(SocketErrorText(error));
    }
    if (static_cast<std::size_t>(sent) != bytes.size()) throw SocketError("Not all bytes sent.");
}

// -------------------------------------------------------------- listener

UdpListener::UdpListener(QObject* context, Handler handler, std::uint16_t port)
    : context_(context), handler_(std::move(handler)), port_(port) {}

UdpListener::~UdpListener() { Close(); }

void UdpListener::Open() {
    if (IsActive()) return;
    int fd = newUdpSocket();
    try {
        // No SO_REUSEADDR: a port held by another program makes this fail.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = htons(port_);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            const int error = errno;
            if (error == EADDRINUSE) throw SocketError("Could not bind socket. Address and port are already in use.");
            throw SocketError(SocketErrorText(error));
        }
        socklen_t length = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) port_ = ntohs(local.sin_port);
        // Beyond the system's limit only a privileged process may go; any
        // smaller buffer still works, it only holds fewer waiting replies.
        const int size = kSocketReceiveBuffer;
        if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);

        int wake[2];
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw SocketError("Cannot allocate socket.");
        wakeRead_ = wake[0];
        wakeWrite_ = wake[1];
    } catch (...) {
        closeQuietly(fd);
        throw;
    }
    fd_ = fd;
    stop_ = false;
    loopEnded_ = false;
    handover_ = std::make_shared<Handover>(context_, handler_);
    thread_ = std::thread([this] { ReceiveLoop(); });
    try {
        enableBroadcast(fd_);
    } catch (...) {
        Close();
        throw;
    }
}

void UdpListener::Close() {
    if (!IsActive()) return;
    stop_ = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &byte, 1);
    ::shutdown(fd_, SHUT_RDWR);
    // While the receive thread ends, a datagram it has already handed over is
    // still handled here, on the UI thread.
    handover_->ServeUntil([this] { return loopEnded_.load(); });
    thread_.join();
    closeQuietly(fd_);
    closeQuietly(wakeRead_);
    closeQuietly(wakeWrite_);
    handover_.reset();
}

bool UdpListener::DeliveryWaiting() const { return handover_ && handover_->HasPending(); }

void UdpListener::ReceiveLoop() {
    std::string buffer(kReceiveBufferSize, '\0');
    while (!stop_) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, 1000);
        if (stop_) break;
        if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLERR))) continue;

        sockaddr_in from{};
        iovec io{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        const ssize_t received = ::recvmsg(fd_, &message, MSG_DONTWAIT);
        if (received < 0) continue;                   // receive errors drop the datagram
        if (message.msg_flags & MSG_TRUNC) continue;  // longer than the buffer: dropped
        handover_->Deliver(buffer.substr(0, static_cast<std::size_t>(received)));
    }
    loopEnded_ = true;
    handover_->Wake();
}

}  // namespace orvalis::config
