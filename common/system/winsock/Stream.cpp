// The stream socket on Winsock.
//
// Where Winsock differs from POSIX sockets, this file gives the same
// behaviour: a connection on its way gives WSAEWOULDBLOCK; a refused
// attempt shows on the exception set, not as writable; a send never raises
// a signal anyway; a reset by the peer is an error, never an orderly end.

#include "system/Stream.h"

#include "system/winsock/Winsock.h"

#include <windows.h>

namespace orvalis::system {

using winsock::Chunk;
using winsock::MakeNonBlocking;
using winsock::Result;
using winsock::Retried;
using winsock::Sock;
using winsock::ToSockaddr;

namespace {

// The result of a send or receive: 0 and the count, or the error number.
int Transferred(int r, std::size_t& count) {
    count = r > 0 ? static_cast<std::size_t>(r) : 0;
    return r == SOCKET_ERROR ? ::WSAGetLastError() : 0;
}

// What a recv returned: 0 and the count, or the error number.
int Received(SOCKET s, int r, std::size_t wanted, std::size_t& got) {
    const int error = Transferred(r, got);
    if (error != 0 || got > 0 || wanted == 0) return error;
    // An end of the connection. Some Winsocks (wine's) report a reset by the
    // peer to recv as an orderly end, and only a send then fails: a send of
    // nothing tells the two apart without sending anything.
    if (::send(s, "", 0, 0) == SOCKET_ERROR) {
        const int probe = ::WSAGetLastError();
        if (probe == WSAECONNRESET || probe == WSAECONNABORTED) return probe;
    }
    return 0;
}

}  // namespace

StreamSocket::~StreamSocket() { Close(); }

int StreamSocket::Open() {
    Close();
    return winsock::NewSocket(SOCK_STREAM, IPPROTO_TCP, handle_);
}

int StreamSocket::Connect(Endpoint to) {
    const sockaddr_in peer = ToSockaddr(to);
    return Result(::connect(Sock(handle_), reinterpret_cast<const sockaddr*>(&peer), sizeof peer));
}

int StreamSocket::ConnectOutcome() const {
    // A failed attempt shows on the exception set; SO_ERROR then says why.
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(Sock(handle_), &writable);
    FD_SET(Sock(handle_), &failed);
    timeval now{0, 0};
    if (::select(0, nullptr, &writable, &failed, &now) == SOCKET_ERROR) return ::WSAGetLastError();
    if (FD_ISSET(Sock(handle_), &failed)) {
        int pending = 0;
        int length = sizeof pending;
        if (::getsockopt(Sock(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &length) != 0)
            return ::WSAGetLastError();
        return SettledConnect(true, pending);
    }
    return FD_ISSET(Sock(handle_), &writable) ? 0 : WSAEWOULDBLOCK;
}

int StreamSocket::Send(std::string_view bytes, std::size_t& sent) {
    return Transferred(Retried([&] { return ::send(Sock(handle_), bytes.data(), Chunk(bytes.size()), 0); }), sent);
}

int StreamSocket::Receive(char* buffer, std::size_t size, std::size_t& got) {
    const int r = Retried([&] { return ::recv(Sock(handle_), buffer, Chunk(size), 0); });
    return Received(Sock(handle_), r, size, got);
}

int StreamSocket::Peek(char* buffer, std::size_t size, std::size_t& got) {
    const int r = Retried([&] { return ::recv(Sock(handle_), buffer, Chunk(size), MSG_PEEK); });
    return Received(Sock(handle_), r, size, got);
}

std::size_t StreamSocket::Available() const {
    u_long available = 0;
    if (::ioctlsocket(Sock(handle_), FIONREAD, &available) != 0) return 0;
    return available;
}

void StreamSocket::SetReceiveBuffer(int bytes) {
    ::setsockopt(Sock(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

int StreamSocket::Listen(Endpoint local, int backlog) {
    if (const int error = winsock::BindTo(handle_, local)) return error;
    return Result(::listen(Sock(handle_), backlog));
}

int StreamSocket::LocalEndpoint(Endpoint& local) const { return winsock::LocalEndpointOf(handle_, local); }

int StreamSocket::Accept(StreamSocket& connection) {
    const SOCKET s = ::accept(Sock(handle_), nullptr, nullptr);
    if (s == INVALID_SOCKET) return ::WSAGetLastError();
    ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    MakeNonBlocking(s);
    connection.Close();
    connection.handle_ = static_cast<Handle>(s);
    return 0;
}

void StreamSocket::Abort() {
    if (!IsOpen()) return;
    const linger abort{1, 0};
    ::setsockopt(Sock(handle_), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    Close();
}

void StreamSocket::Close() { winsock::CloseHandle(handle_); }

}  // namespace orvalis::system
