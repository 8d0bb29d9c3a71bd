// The system seam on POSIX sockets.

#include "Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvalis::config::platform {

// Turns non-blocking IPv4 UDP sockets, a self-pipe and two termination signals into calls that
// hand errno back as a value. Addresses and ports stay in host byte order everywhere except inside
// the sockaddr and in_pktinfo structures, with the conversion made at that border. Open comes
// first, and since it replaces the descriptor, every option and binding has to be set again after
// it. A receiving thread sleeps in WaitReadable on the socket and a Waker together, then takes
// datagrams with ReceiveFrom. Termination signals use a process-wide Waker of the same kind, so
// the handler does no more than write a byte.
const int kAddressInUse = EADDRINUSE;
const int kMessageTooLong = EMSGSIZE;
const int kNoDestination = EDESTADDRREQ;

namespace {

int Fd(Handle h) { return static_cast<int>(h); }

sockaddr_in ToSockaddr(Endpoint e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(e.address);
    a.sin_port = htons(e.port);
    return a;
}

Endpoint FromSockaddr(const sockaddr_in& a) { return {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)}; }

// Resets the handle after closing, so a second Close, or the destructor after one, does nothing
// and cannot close a descriptor number the system has since reused.
void CloseSocketHandle(Handle& h) {
    if (h != kNoHandle) ::close(Fd(h));
    h = kNoHandle;
}

}  // namespace

std::string ErrorText(int error) { return std::strerror(error); }

std::optional<std::uint32_t> ParseIpv4(const std::string& dotted) {
    in_addr a{};
    if (::inet_pton(AF_INET, dotted.c_str(), &a) != 1) return std::nullopt;
    return ntohl(a.s_addr);
}

// ---------------------------------------------------------------- datagrams

DatagramSocket::~DatagramSocket() { Close(); }

int DatagramSocket::Open() {
    Close();
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return errno;
    handle_ = s;
    return 0;
}

// Without SO_BROADCAST the system refuses a send to a broadcast address with EACCES.
int DatagramSocket::EnableBroadcast() {
    const int on = 1;
    return ::setsockopt(Fd(handle_), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 ? 0 : errno;
}

int DatagramSocket::Bind(Endpoint local) {
    const sockaddr_in a = ToSockaddr(local);
    return ::bind(Fd(handle_), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
}

int DatagramSocket::LocalEndpoint(Endpoint& local) const {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (::getsockname(Fd(handle_), reinterpret_cast<sockaddr*>(&a), &length) != 0) return errno;
    local = FromSockaddr(a);
    return 0;
}

void DatagramSocket::RequestReceiveBuffer(int bytes) {
    // Only a privileged process may go beyond the system's limit.
    if (::setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int DatagramSocket::SendTo(std::string_view datagram, Endpoint to, std::size_t& sent) {
    sent = 0;
    const sockaddr_in a = ToSockaddr(to);
    // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE; the failure comes back as an error
    // number.
    const ssize_t n = ::sendto(Fd(handle_), datagram.data(), datagram.size(), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (n < 0) return errno;
    sent = static_cast<std::size_t>(n);
    return 0;
}

int DatagramSocket::SendToVia(std::string_view datagram, Endpoint to, Via via, std::size_t& sent) {
    sent = 0;
    const sockaddr_in a = ToSockaddr(to);
    iovec io{const_cast<char*>(datagram.data()), datagram.size()};
    // CMSG_SPACE counts the padding after the payload, CMSG_LEN does not: with a 16-byte header
    // and the 12-byte in_pktinfo they give 32 and 28. The buffer needs the first, cmsg_len the
    // second.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = const_cast<sockaddr_in*>(&a);
    message.msg_namelen = sizeof a;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // CMSG_FIRSTHDR reads msg_control and msg_controllen, so both must be set before it; otherwise
    // it returns null.
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(via.interfaceIndex);
    info.ipi_spec_dst.s_addr = htonl(via.address);
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    const ssize_t n = ::sendmsg(Fd(handle_), &message, MSG_NOSIGNAL);
    if (n < 0) return errno;
    sent = static_cast<std::size_t>(n);
    return 0;
}

int DatagramSocket::RequestArrivalInfo() {
    const int on = 1;
    return ::setsockopt(Fd(handle_), IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0 ? 0 : errno;
}

Received DatagramSocket::ReceiveFrom(std::span<char> buffer) {
    // A datagram longer than the buffer arrives cut to the buffer's size
    // without an error; only the MSG_TRUNC flag of recvmsg tells it.
    sockaddr_in from{};
    iovec io{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    Received r;
    const ssize_t n = ::recvmsg(Fd(handle_), &message, MSG_DONTWAIT);
    if (n < 0) {
        // Nothing waiting and an interrupted call both leave the kind at Nothing, so the caller
        // simply waits again.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return r;
        r.kind = Received::Kind::Failed;
        r.error = errno;
        return r;
    }
    r.from = FromSockaddr(from);
    // Finds no entry unless RequestArrivalInfo succeeded earlier; the index and address then stay
    // 0. It runs before the truncation check, so a TooLong result also carries its arrival
    // details.
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO) continue;
        in_pktinfo info;
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        r.interfaceIndex = static_cast<std::uint32_t>(info.ipi_ifindex);
        r.localAddress = ntohl(info.ipi_spec_dst.s_addr);
    }
    if (message.msg_flags & MSG_TRUNC) {
        r.kind = Received::Kind::TooLong;
        return r;
    }
    r.kind = Received::Kind::Datagram;
    // An empty datagram gives 0 here and still counts as a Datagram, distinct from Nothing.
    r.size = static_cast<std::size_t>(n);
    return r;
}

void DatagramSocket::ShutdownSending() {
    if (IsOpen()) ::shutdown(Fd(handle_), SHUT_WR);
}

void DatagramSocket::Shutdown() {
    if (IsOpen()) ::shutdown(Fd(handle_), SHUT_RDWR);
}

void DatagramSocket::Close() { CloseSocketHandle(handle_); }

// ------------------------------------------------------------------- waker

Waker::~Waker() { Close(); }

int Waker::Open() {
    Close();
    int ends[2];
    // Both ends are non-blocking: Drain stops once the pipe is empty, and Wake cannot hang on a
    // full one.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return errno;
    read_ = ends[0];
    write_ = ends[1];
    return 0;
}

void Waker::Wake() noexcept {
    const int saved = errno;  // a signal handler leaves errno as it found it
    const char byte = 1;
    // The result is ignored because a full pipe is already readable, so the wake is not lost.
    [[maybe_unused]] const ssize_t n = ::write(Fd(write_), &byte, 1);
    errno = saved;
}

void Waker::Drain() {
    char buffer[64];
    while (::read(Fd(read_), buffer, sizeof buffer) > 0) {
    }
}

void Waker::Close() {
    CloseSocketHandle(read_);
    CloseSocketHandle(write_);
}

Readiness WaitReadable(const DatagramSocket& socket, const Waker& waker, std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{Fd(socket.NativeHandle()), POLLIN, 0}, {Fd(waker.ReadHandle()), POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
    // A signal that interrupts poll is reported as a timeout, so TimedOut can come before the full
    // time has passed.
    if (ready < 0) return errno == EINTR ? Readiness::TimedOut : Readiness::Failed;
    if (ready == 0) return Readiness::TimedOut;
    if (fds[1].revents) return Readiness::Woken;
    // POLLERR counts as readable so that ReceiveFrom collects the socket's pending error.
    if (fds[0].revents & (POLLIN | POLLERR)) return Readiness::Readable;
    // POLLHUP alone: the socket was shut down.
    return Readiness::Woken;
}

// -------------------------------------------------- termination requests

namespace {
Waker& TerminationWaker() {
    static Waker waker;
    return waker;
}

void OnTerminationSignal(int) { TerminationWaker().Wake(); }
}  // namespace

// The pipe is opened before the handlers are installed, so a signal never finds it closed and
// never runs the static's initialisation inside the handler. Later calls return the same handle;
// after a failed Open the next call tries again. Once installed, the signals no longer end the
// process by themselves: whoever watches the handle must do that.
Handle WatchTerminationRequests() {
    Waker& waker = TerminationWaker();
    if (waker.IsOpen()) return waker.ReadHandle();
    if (waker.Open() != 0) return kNoHandle;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return waker.ReadHandle();
}

void DrainTerminationRequests() { TerminationWaker().Drain(); }

}  // namespace orvalis::config::platform
