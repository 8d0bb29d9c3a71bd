// The stream socket on POSIX sockets.

#include "system/Stream.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "system/posix/Posix.h"

namespace orvalis::system {

using posix::Fd;
using posix::Result;
using posix::Retried;
using posix::ToSockaddr;

namespace {

// The result of a send or receive: 0 and the count, or the error number.
int Transferred(ssize_t r, std::size_t& count) {
    // A failure counts as 0 bytes, so the caller's count is set on every path and never holds a
    // negative value turned unsigned.
    count = r > 0 ? static_cast<std::size_t>(r) : 0;
    return r >= 0 ? 0 : errno;
}

}  // namespace

StreamSocket::~StreamSocket() { Close(); }

// Any connection still held is closed first, so the object never owns two descriptors.
int StreamSocket::Open() {
    Close();
    return posix::NewSocket(SOCK_STREAM, handle_);
}

int StreamSocket::Connect(Endpoint to) {
    const sockaddr_in peer = ToSockaddr(to);
    // Interrupted, the attempt goes on by itself (a second connect would say
    // EALREADY): it is on its way.
    const int r = ::connect(Fd(handle_), reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    if (r == 0) return 0;
    return errno == EINTR ? EINPROGRESS : errno;
}

int StreamSocket::ConnectOutcome() const {
    pollfd p{Fd(handle_), POLLOUT, 0};
    // A poll with limit 0 only asks. POLLOUT appears for success and failure alike, so it tells
    // that the attempt has settled, not how.
    if (Retried([&] { return ::poll(&p, 1, 0); }) == 0) return EINPROGRESS;  // not settled yet
    int pending = 0;
    socklen_t length = sizeof pending;
    // Reading SO_ERROR also clears it. After a refusal the first call gets ECONNREFUSED here; a
    // second call gets 0, and only the missing peer below still shows the failure.
    if (::getsockopt(Fd(handle_), SOL_SOCKET, SO_ERROR, &pending, &length) != 0) return errno;
    // A connected socket has a peer; a failed one, whatever SO_ERROR says now,
    // has none.
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    const bool failed = ::getpeername(Fd(handle_), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0;
    return SettledConnect(failed, pending);
}

// A send may be partial: with 10000 bytes offered and room for 4096, `sent` is 4096 and the result
// 0. The caller has to offer the rest again.
int StreamSocket::Send(std::string_view bytes, std::size_t& sent) {
    return Transferred(Retried([&] { return ::send(Fd(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL); }), sent);
}

// `size` must not be 0: recv would then give 0 bytes, which reads as the peer having closed.
int StreamSocket::Receive(char* buffer, std::size_t size, std::size_t& got) {
    return Transferred(Retried([&] { return ::recv(Fd(handle_), buffer, size, 0); }), got);
}

// MSG_PEEK does not consume, so a later Receive gets the same bytes again.
int StreamSocket::Peek(char* buffer, std::size_t size, std::size_t& got) {
    return Transferred(Retried([&] { return ::recv(Fd(handle_), buffer, size, MSG_PEEK); }), got);
}

// 0 does not tell an idle connection from one the peer has closed; Peek or Receive does.
std::size_t StreamSocket::Available() const {
    int available = 0;
    if (::ioctl(Fd(handle_), FIONREAD, &available) != 0 || available < 0) return 0;
    return static_cast<std::size_t>(available);
}

void StreamSocket::SetReceiveBuffer(int bytes) {
    ::setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

// A failed bind returns before listen, which would otherwise put an unbound socket on a port the
// system picks.
int StreamSocket::Listen(Endpoint local, int backlog) {
    if (const int error = posix::BindTo(handle_, local)) return error;
    return Result(::listen(Fd(handle_), backlog));
}

int StreamSocket::LocalEndpoint(Endpoint& local) const { return posix::LocalEndpointOf(handle_, local); }

int StreamSocket::Accept(StreamSocket& connection) {
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so both flags
    // are asked for again.
    const int s = Retried([&] { return ::accept4(Fd(handle_), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); });
    if (s < 0) return errno;
    // Closed only once there is a replacement: when accept fails, `connection` keeps what it held.
    connection.Close();
    connection.handle_ = s;
    return 0;
}

void StreamSocket::Abort() {
    if (!IsOpen()) return;
    // Lingering switched on with a time of 0 makes close drop unsent data and send a reset. It has
    // to be set before Close.
    const linger abort{1, 0};
    ::setsockopt(Fd(handle_), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Close();
}

void StreamSocket::Close() { posix::CloseHandle(handle_); }

}  // namespace orvalis::system
