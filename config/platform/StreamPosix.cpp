/*
 * Runs one TCP connection on non-blocking POSIX sockets, with poll doing the waiting. Connect
 * opens and stores the descriptor, SendAll and Receive work on it, and Close or the destructor
 * gives it back. Where the socket would block, WaitFor turns readiness, a passed limit and a
 * failed wait into one number, so that errno values reach the caller unchanged.
 */
#include "Stream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace orvalis::config::platform {

const int kTimedOut = ETIMEDOUT;

namespace {
int Fd(Handle h) { return static_cast<int>(h); }

// 0 when the socket became ready for `events` within limit, kTimedOut, or
// the error of the wait.
int WaitFor(Handle h, short events, std::chrono::milliseconds limit) {
    pollfd p{Fd(h), events, 0};
    for (;;) {
        // A negative limit waits without end, which SendAll relies on. Error and hang-up
        // conditions count as ready too, so the socket call after the wait is what finds the
        // failure.
        const int ready = ::poll(&p, 1, static_cast<int>(limit.count()));
        if (ready > 0) return 0;
        if (ready == 0) return kTimedOut;
        if (errno != EINTR) return errno;
    }
}
}  // namespace

Lookup LookUpIpv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    // EAI_SYSTEM means that the reason is in errno; other results have their own texts.
    if (result != 0) return {std::nullopt, result == EAI_SYSTEM ? ErrorText(errno) : ::gai_strerror(result)};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    Lookup lookup{ntohl(address->sin_addr.s_addr), {}};
    ::freeaddrinfo(found);
    return lookup;
}

StreamSocket::~StreamSocket() { Close(); }

int StreamSocket::Connect(Endpoint to, std::chrono::milliseconds limit) {
    Close();
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return errno;
    // Stored before connecting, so that after a failed attempt Close, the next Connect or the
    // destructor still closes the descriptor.
    handle_ = s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(to.address);
    address.sin_port = htons(to.port);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    if (errno != EINPROGRESS) return errno;
    if (const int waited = WaitFor(handle_, POLLOUT, limit); waited != 0) return waited;
    // A writable socket only says that the attempt has ended; SO_ERROR holds its outcome, 0 when
    // connected.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

int StreamSocket::SendAll(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a send on a broken connection fail with EPIPE instead of raising
        // SIGPIPE, which by default ends the process.
        const ssize_t sent = ::send(Fd(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        if (const int waited = WaitFor(handle_, POLLOUT, std::chrono::milliseconds(-1)); waited != 0) return waited;
    }
    return 0;
}

StreamSocket::Read StreamSocket::Receive(std::string& into, std::chrono::milliseconds limit) {
    if (const int waited = WaitFor(handle_, POLLIN, limit); waited != 0)
        return {waited == kTimedOut ? Read::Kind::TimedOut : Read::Kind::Failed, waited == kTimedOut ? 0 : waited};
    char buffer[4096];
    const ssize_t n = ::recv(Fd(handle_), buffer, sizeof buffer, 0);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return {Read::Kind::Data, 0};
    }
    if (n == 0) return {Read::Kind::Closed, 0};
    // Nothing could be read after all: this is Data with nothing appended, so a caller must not
    // count on new bytes.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return {Read::Kind::Data, 0};
    return {Read::Kind::Failed, errno};
}

void StreamSocket::Close() {
    if (handle_ != kNoHandle) ::close(Fd(handle_));
    handle_ = kNoHandle;
}

}  // namespace orvalis::config::platform
