// The datagram socket on POSIX sockets.

#include "system/Datagram.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "system/posix/Posix.h"

namespace orvalis::system {

using posix::Fd;
using posix::FromSockaddr;
using posix::Result;
using posix::Retried;
using posix::ToSockaddr;

DatagramSocket::~DatagramSocket() { Close(); }

// Closing first keeps a second Open from leaking the old descriptor. If the new socket cannot be
// made, the handle stays at kNoHandle.
int DatagramSocket::Open() {
    Close();
    return posix::NewSocket(SOCK_DGRAM, handle_);
}

// Without this option the system refuses a send to a broadcast address with EACCES.
int DatagramSocket::EnableBroadcast() {
    const int on = 1;
    return Result(::setsockopt(Fd(handle_), SOL_SOCKET, SO_BROADCAST, &on, sizeof on));
}

int DatagramSocket::Bind(Endpoint local) { return posix::BindTo(handle_, local); }

int DatagramSocket::LocalEndpoint(Endpoint& local) const { return posix::LocalEndpointOf(handle_, local); }

// The results are dropped on purpose: this is a request, and the socket works with whatever size
// it ends up with.
void DatagramSocket::RequestReceiveBuffer(int bytes) {
    // Only a privileged process may go beyond the system's limit.
    if (::setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

// A datagram goes as a whole or not at all, so `sent` is either its full size or, on an error, 0.
int DatagramSocket::SendTo(std::string_view datagram, Endpoint to, std::size_t& sent) {
    sent = 0;
    const sockaddr_in a = ToSockaddr(to);
    const ssize_t n = Retried([&] {
        return ::sendto(Fd(handle_), datagram.data(), datagram.size(), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&a), sizeof a);
    });
    if (n < 0) return errno;
    sent = static_cast<std::size_t>(n);
    return 0;
}

// Sends like SendTo, but an IP_PKTINFO control message picks the outgoing interface and the source
// address for this one datagram. The socket's own binding stays as it is.
int DatagramSocket::SendToVia(std::string_view datagram, Endpoint to, Via via, std::size_t& sent) {
    sent = 0;
    const sockaddr_in a = ToSockaddr(to);
    // iovec has no const form; sendmsg only reads from the bytes.
    iovec io{const_cast<char*>(datagram.data()), datagram.size()};
    // CMSG_SPACE counts the header, the data and the padding. The alignment is needed because the
    // start of this array is accessed as a cmsghdr.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = const_cast<sockaddr_in*>(&a);
    message.msg_namelen = sizeof a;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    // Has to be set before CMSG_FIRSTHDR, which gives null when this length has no room for a
    // header.
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    // CMSG_LEN leaves out the padding at the end that CMSG_SPACE includes; the two are not
    // interchangeable.
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(via.interfaceIndex);
    // On sending, ipi_spec_dst is the source address of the datagram, despite its name.
    info.ipi_spec_dst.s_addr = htonl(via.address);
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    const ssize_t n = Retried([&] { return ::sendmsg(Fd(handle_), &message, MSG_NOSIGNAL); });
    if (n < 0) return errno;
    sent = static_cast<std::size_t>(n);
    return 0;
}

// Until this is on, ReceiveFrom finds no IP_PKTINFO message, and interfaceIndex and localAddress
// keep their initial values.
int DatagramSocket::RequestArrivalInfo() {
    const int on = 1;
    return Result(::setsockopt(Fd(handle_), IPPROTO_IP, IP_PKTINFO, &on, sizeof on));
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
    const ssize_t n = Retried([&] { return ::recvmsg(Fd(handle_), &message, MSG_DONTWAIT); });
    if (n < 0) {
        // Nothing waiting is no failure: the result goes back as it was constructed.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return r;
        r.kind = Received::Kind::Failed;
        r.error = errno;
        return r;
    }
    // The sender and the arrival details are filled in before the length check, so a TooLong
    // result carries them too.
    r.from = FromSockaddr(from);
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO) continue;
        in_pktinfo info;
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        r.interfaceIndex = static_cast<std::uint32_t>(info.ipi_ifindex);
        // ipi_spec_dst is this machine's own address for the packet. The header's destination
        // (ipi_addr) would be the broadcast address for a broadcast.
        r.localAddress = ntohl(info.ipi_spec_dst.s_addr);
    }
    // The size is left unset here, since n counts only the part that fitted.
    if (message.msg_flags & MSG_TRUNC) {
        r.kind = Received::Kind::TooLong;
        return r;
    }
    // An empty datagram is a valid one: n is 0 and the kind is still Datagram, unlike a stream,
    // where 0 bytes mean the end.
    r.kind = Received::Kind::Datagram;
    r.size = static_cast<std::size_t>(n);
    return r;
}

void DatagramSocket::ShutdownSending() {
    if (IsOpen()) ::shutdown(Fd(handle_), SHUT_WR);
}

void DatagramSocket::Shutdown() {
    if (IsOpen()) ::shutdown(Fd(handle_), SHUT_RDWR);
}

void DatagramSocket::Close() { posix::CloseHandle(handle_); }

}  // namespace orvalis::system
