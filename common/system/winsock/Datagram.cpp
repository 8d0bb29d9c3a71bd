// The datagram socket on Winsock.
//
// Where Winsock differs from POSIX sockets, this file gives the same
// behaviour: a datagram longer than the buffer fails with WSAEMSGSIZE (and
// is gone) instead of arriving cut with a flag; a port is bound exclusively,
// since without that another socket could still share it. Winsock sends a
// limited broadcast out of the interface whose address the socket is bound
// to, so SendToVia keeps one bound socket per interface address; the
// arrival interface comes from WSARecvMsg with IP_PKTINFO.

#include "system/Datagram.h"

#include <mswsock.h>

#include <cstring>

#include "system/winsock/Winsock.h"

namespace orvalis::system {

using winsock::Chunk;
using winsock::FromSockaddr;
using winsock::Result;
using winsock::Retried;
using winsock::Sock;
using winsock::ToSockaddr;

DatagramSocket::~DatagramSocket() { Close(); }

int DatagramSocket::Open() {
    Close();
    return winsock::NewSocket(SOCK_DGRAM, IPPROTO_UDP, handle_);
}

int DatagramSocket::EnableBroadcast() {
    const BOOL on = TRUE;
    return Result(::setsockopt(Sock(handle_), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on));
}

int DatagramSocket::Bind(Endpoint local) {
    const BOOL on = TRUE;
    ::setsockopt(Sock(handle_), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    return winsock::BindTo(handle_, local);
}

int DatagramSocket::LocalEndpoint(Endpoint& local) const { return winsock::LocalEndpointOf(handle_, local); }

void DatagramSocket::RequestReceiveBuffer(int bytes) {
    ::setsockopt(Sock(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

namespace {

int SendOn(SOCKET s, std::string_view datagram, Endpoint to, std::size_t& sent) {
    sent = 0;
    // Longer than an int can say is longer than any datagram.
    if (datagram.size() > static_cast<std::size_t>(INT_MAX)) return WSAEMSGSIZE;
    const sockaddr_in a = ToSockaddr(to);
    const int n = Retried([&] {
        return ::sendto(s, datagram.data(), Chunk(datagram.size()), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    });
    if (n == SOCKET_ERROR) return ::WSAGetLastError();
    sent = static_cast<std::size_t>(n);
    return 0;
}

}  // namespace

int DatagramSocket::SendTo(std::string_view datagram, Endpoint to, std::size_t& sent) {
    return SendOn(Sock(handle_), datagram, to, sent);
}

int DatagramSocket::SendToVia(std::string_view datagram, Endpoint to, Via via, std::size_t& sent) {
    sent = 0;
    auto it = std::find_if(bound_.begin(), bound_.end(),
                           [&](const BoundSocket& b) { return b.address == via.address; });
    if (it == bound_.end()) {
        Handle h = kNoHandle;
        if (const int error = winsock::NewSocket(SOCK_DGRAM, IPPROTO_UDP, h); error != 0) return error;
        const BOOL on = TRUE;
        int error = Result(
            ::setsockopt(Sock(h), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on));
        if (error == 0) error = winsock::BindTo(h, {via.address, 0});
        if (error != 0) {
            winsock::CloseHandle(h);
            return error;
        }
        it = bound_.insert(bound_.end(), BoundSocket{via.address, h});
    }
    return SendOn(Sock(it->handle), datagram, to, sent);
}

namespace {

// WSARecvMsg is reached through a pointer the provider hands out.
LPFN_WSARECVMSG RecvMsgOf(SOCKET s) {
    static LPFN_WSARECVMSG function = [s] {
        LPFN_WSARECVMSG f = nullptr;
        GUID id = WSAID_WSARECVMSG;
        DWORD bytes = 0;
        if (::WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &f, sizeof f, &bytes, nullptr, nullptr) !=
            0)
            return LPFN_WSARECVMSG{nullptr};
        return f;
    }();
    return function;
}

// A receive that failed: nothing waiting, a datagram too long (what did
// not fit is gone), or an error.
Received Failed(int error, const sockaddr_in& from) {
    Received r;
    if (error == WSAEWOULDBLOCK) return r;
    r.from = FromSockaddr(from);
    r.kind = error == WSAEMSGSIZE ? Received::Kind::TooLong : Received::Kind::Failed;
    r.error = error;
    return r;
}

}  // namespace

int DatagramSocket::RequestArrivalInfo() {
    const DWORD on = TRUE;
    if (RecvMsgOf(Sock(handle_)) == nullptr) return WSAEOPNOTSUPP;
    return Result(::setsockopt(Sock(handle_), IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char*>(&on), sizeof on));
}

Received DatagramSocket::ReceiveFrom(std::span<char> buffer) {
    sockaddr_in from{};
    Received r;
    if (const LPFN_WSARECVMSG recvMsg = RecvMsgOf(Sock(handle_)); recvMsg != nullptr) {
        WSABUF data{static_cast<ULONG>(buffer.size() > ULONG_MAX ? ULONG_MAX : buffer.size()), buffer.data()};
        alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
        WSAMSG message{};
        message.name = reinterpret_cast<sockaddr*>(&from);
        message.namelen = sizeof from;
        message.lpBuffers = &data;
        message.dwBufferCount = 1;
        message.Control = WSABUF{sizeof control, control};
        DWORD n = 0;
        if (Retried([&] { return recvMsg(Sock(handle_), &message, &n, nullptr, nullptr); }) == SOCKET_ERROR)
            return Failed(::WSAGetLastError(), from);
        r.from = FromSockaddr(from);
        if (message.dwFlags & MSG_TRUNC) {
            r.kind = Received::Kind::TooLong;
            return r;
        }
        for (WSACMSGHDR* c = WSA_CMSG_FIRSTHDR(&message); c != nullptr; c = WSA_CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO) continue;
            IN_PKTINFO info;
            std::memcpy(&info, WSA_CMSG_DATA(c), sizeof info);
            r.interfaceIndex = info.ipi_ifindex;
            r.localAddress = ntohl(info.ipi_addr.s_addr);
        }
        r.kind = Received::Kind::Datagram;
        r.size = n;
        return r;
    }
    int length = sizeof from;
    const int n = Retried([&] {
        return ::recvfrom(Sock(handle_), buffer.data(), Chunk(buffer.size()), 0, reinterpret_cast<sockaddr*>(&from),
                          &length);
    });
    if (n == SOCKET_ERROR) return Failed(::WSAGetLastError(), from);
    r.kind = Received::Kind::Datagram;
    r.size = static_cast<std::size_t>(n);
    r.from = FromSockaddr(from);
    return r;
}

void DatagramSocket::ShutdownSending() {
    if (IsOpen()) ::shutdown(Sock(handle_), SD_SEND);
}

void DatagramSocket::Shutdown() {
    if (IsOpen()) ::shutdown(Sock(handle_), SD_BOTH);
}

void DatagramSocket::Close() {
    winsock::CloseHandle(handle_);
    for (BoundSocket& b : bound_) winsock::CloseHandle(b.handle);
    bound_.clear();
}

}  // namespace orvalis::system
