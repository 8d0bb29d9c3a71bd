// The console's system seam on POSIX sockets.
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvalis::manager::platform {

const int kConnectionRefused = ECONNREFUSED;
const int kConnectionReset = ECONNRESET;
const int kNetworkUnreachable = ENETUNREACH;
const int kConnectionBroken = EPIPE;
const int kHostNotFound = EAI_NONAME;

namespace {

int Fd(Handle h) { return static_cast<int>(h); }

sockaddr_in ToSockaddr(std::uint32_t address, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Addresses and ports are in host order everywhere else, so they are swapped here: 0x7F000001
    // goes out as the bytes 127, 0, 0, 1.
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

// The result of a send or receive: 0 and the count, or the error number.
int Transferred(ssize_t r, std::size_t& count) {
    // A failed call (-1) still sets the count to 0, so callers never see a stale one.
    count = r > 0 ? static_cast<std::size_t>(r) : 0;
    return r >= 0 ? 0 : errno;
}

Readiness WaitFor(const StreamSocket& socket, short events, std::chrono::milliseconds timeout) {
    pollfd p{Fd(socket.NativeHandle()), events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    // A signal ends the wait as TimedOut, so that result can come before the full timeout has
    // passed.
    if (ready < 0) return errno == EINTR ? Readiness::TimedOut : Readiness::Failed;
    // poll reports errors and hang-ups without being asked, so a failed connection attempt also
    // counts as Ready.
    return ready == 0 ? Readiness::TimedOut : Readiness::Ready;
}

} // namespace

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS; }

// The sign picks the table: lookup codes are negative, errno values positive.
std::string ErrorText(int error) { return error < 0 ? ::gai_strerror(error) : std::strerror(error); }

std::optional<std::uint32_t> ParseIpv4(const std::string& dotted) {
    in_addr a{};
    if (::inet_pton(AF_INET, dotted.c_str(), &a) != 1) return std::nullopt;
    return ntohl(a.s_addr);
}

LookupResult Resolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    LookupResult result;
    result.code = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    // EAI_SYSTEM only says that the reason is in errno, which must be read before another call
    // changes it. The code is then positive, and ErrorText treats it as a system error.
    if (result.code == EAI_SYSTEM) result.code = errno;
    if (result.code == 0) {
        // Only the first address found is used; the AF_INET hint is what makes the cast to
        // sockaddr_in valid.
        result.address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
        ::freeaddrinfo(found);
    }
    return result;
}

// ------------------------------------------------------------ the socket

StreamSocket::~StreamSocket() { Close(); }

int StreamSocket::Open() {
    // Opening again first releases the old descriptor, which would otherwise leak.
    Close();
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return errno;
    handle_ = s;
    return 0;
}

int StreamSocket::Connect(std::uint32_t address, std::uint16_t port) {
    const sockaddr_in peer = ToSockaddr(address, port);
    return ::connect(Fd(handle_), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ? 0 : errno;
}

int StreamSocket::ConnectOutcome() const {
    pollfd p{Fd(handle_), POLLOUT, 0};
    // This check must come before SO_ERROR, which also reads 0 while the attempt is still pending
    // and would pass for a connection.
    if (::poll(&p, 1, 0) == 0) return EINPROGRESS;  // not settled yet
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR clears it, so the reason for a failure is given only once.
    if (::getsockopt(Fd(handle_), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

int StreamSocket::Send(std::string_view bytes, std::size_t& sent) {
    for (;;) {
        // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which by
        // default ends the process; with it the call gives EPIPE.
        const ssize_t r = ::send(Fd(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // An interrupted send has taken no bytes, so repeating it sends nothing twice.
        if (r < 0 && errno == EINTR) continue;
        return Transferred(r, sent);
    }
}

int StreamSocket::Receive(char* buffer, std::size_t size, std::size_t& got) {
    for (;;) {
        const ssize_t r = ::recv(Fd(handle_), buffer, size, 0);
        if (r < 0 && errno == EINTR) continue;
        return Transferred(r, got);
    }
}

int StreamSocket::Peek(char* buffer, std::size_t size, std::size_t& got) {
    for (;;) {
        const ssize_t r = ::recv(Fd(handle_), buffer, size, MSG_PEEK);
        if (r < 0 && errno == EINTR) continue;
        return Transferred(r, got);
    }
}

std::size_t StreamSocket::Available() const {
    int available = 0;
    if (::ioctl(Fd(handle_), FIONREAD, &available) != 0 || available < 0) return 0;
    return static_cast<std::size_t>(available);
}

void StreamSocket::SetReceiveBuffer(int bytes) {
    ::setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int StreamSocket::Listen(std::uint32_t address, std::uint16_t port, int backlog) {
    const sockaddr_in local = ToSockaddr(address, port);
    if (::bind(Fd(handle_), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return errno;
    return ::listen(Fd(handle_), backlog) == 0 ? 0 : errno;
}

int StreamSocket::LocalPort(std::uint16_t& port) const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(Fd(handle_), reinterpret_cast<sockaddr*>(&local), &length) != 0) return errno;
    port = ntohs(local.sin_port);
    return 0;
}

int StreamSocket::Accept(StreamSocket& connection) {
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
    // are given again.
    const int s = ::accept4(Fd(handle_), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0) return errno;
    // The old connection is closed only after the accept succeeds; on an error `connection` stays
    // as it was.
    connection.Close();
    connection.handle_ = s;
    return 0;
}

void StreamSocket::Abort() {
    if (!IsOpen()) return;
    // Linger switched on with a time of 0 makes close drop unsent data and send a reset.
    const linger abort{1, 0};
    ::setsockopt(Fd(handle_), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Close();
}

void StreamSocket::Close() {
    if (handle_ != kNoHandle) ::close(Fd(handle_));
    // Forgetting the handle makes a second Close harmless: the system may already have given the
    // same number to another file.
    handle_ = kNoHandle;
}

Readiness WaitWritable(const StreamSocket& socket, std::chrono::milliseconds timeout) {
    return WaitFor(socket, POLLOUT, timeout);
}

Readiness WaitReadable(const StreamSocket& socket, std::chrono::milliseconds timeout) {
    return WaitFor(socket, POLLIN, timeout);
}

// -------------------------------------------------- termination requests

namespace {
// Read end, then write end. It is global because a signal handler receives no pointer to data of
// its own.
int terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    // The handler can run between a failed call and the reading of its errno, so it must leave
    // errno unchanged.
    const int saved = errno;
    const char byte = 1;
    // The pipe does not block: when it is full the byte is lost, but the read end is readable
    // already and the wake-up still happens.
    [[maybe_unused]] const ssize_t n = ::write(terminationPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

Handle WatchTerminationRequests() {
    if (terminationPipe[0] >= 0) return terminationPipe[0];
    // The pipe must exist before the handlers are installed, since a signal may arrive at once and
    // write to it.
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return kNoHandle;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets many interrupted system calls resume by themselves; poll is not one of them
    // and still gives EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return terminationPipe[0];
}

void DrainTerminationRequests() {
    char buffer[16];
    // Reads until the pipe is empty, when the non-blocking read fails and ends the loop: 20
    // waiting requests take reads of 16 and 4 bytes, then a failing one.
    while (::read(terminationPipe[0], buffer, sizeof buffer) > 0) {
    }
}

} // namespace orvalis::manager::platform
