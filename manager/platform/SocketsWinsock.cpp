// The console's system seam on Winsock.
//
// Where Winsock differs from POSIX sockets, this file makes the client see
// the same behaviour: errors come from WSAGetLastError (errno stays as it
// was); a connection on its way gives WSAEWOULDBLOCK; a refused attempt
// shows on the exception set, not as writable; a send never raises a signal
// anyway; the texts come from FormatMessage.
#include "platform/Sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <climits>

namespace orvalis::manager::platform {

const int kConnectionRefused = WSAECONNREFUSED;
const int kConnectionReset = WSAECONNRESET;
const int kNetworkUnreachable = WSAENETUNREACH;
const int kConnectionBroken = WSAECONNRESET;
const int kHostNotFound = WSAHOST_NOT_FOUND;

namespace {

// Winsock is started once, on first use, and stays for the process.
void StartWinsock() {
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

SOCKET Sock(Handle h) { return static_cast<SOCKET>(h); }

sockaddr_in ToSockaddr(std::uint32_t address, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

int Result(int r) { return r == 0 ? 0 : ::WSAGetLastError(); }

int MakeNonBlocking(SOCKET s) {
    u_long on = 1;
    return Result(::ioctlsocket(s, FIONBIO, &on));
}

int Chunk(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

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

timeval Limit(std::chrono::milliseconds timeout) {
    return {static_cast<long>(timeout.count() / 1000), static_cast<long>(timeout.count() % 1000 * 1000)};
}

} // namespace

bool WouldBlock(int error) { return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS || error == WSAEALREADY; }

std::string ErrorText(int error) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "Unknown error " + std::to_string(error);
    if (text) ::LocalFree(text);
    // The system's texts end in ".\r\n".
    while (!message.empty() && (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::optional<std::uint32_t> ParseIpv4(const std::string& dotted) {
    in_addr a{};
    if (::inet_pton(AF_INET, dotted.c_str(), &a) != 1) return std::nullopt;
    return ntohl(a.s_addr);
}

LookupResult Resolve(const std::string& host) {
    StartWinsock();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    LookupResult r;
    // The codes getaddrinfo returns are Winsock's error numbers.
    r.code = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (r.code == 0) {
        r.address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
        ::freeaddrinfo(found);
    }
    return r;
}

// ------------------------------------------------------------ the socket

StreamSocket::~StreamSocket() { Close(); }

int StreamSocket::Open() {
    Close();
    StartWinsock();
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return ::WSAGetLastError();
    if (const int error = MakeNonBlocking(s); error != 0) {
        ::closesocket(s);
        return error;
    }
    handle_ = static_cast<Handle>(s);
    return 0;
}

int StreamSocket::Connect(std::uint32_t address, std::uint16_t port) {
    const sockaddr_in peer = ToSockaddr(address, port);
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
        int error = 0;
        int length = sizeof error;
        if (::getsockopt(Sock(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
            return ::WSAGetLastError();
        return error != 0 ? error : WSAECONNREFUSED;
    }
    return FD_ISSET(Sock(handle_), &writable) ? 0 : WSAEWOULDBLOCK;
}

int StreamSocket::Send(std::string_view bytes, std::size_t& sent) {
    return Transferred(::send(Sock(handle_), bytes.data(), Chunk(bytes.size()), 0), sent);
}

int StreamSocket::Receive(char* buffer, std::size_t size, std::size_t& got) {
    return Received(Sock(handle_), ::recv(Sock(handle_), buffer, Chunk(size), 0), size, got);
}

int StreamSocket::Peek(char* buffer, std::size_t size, std::size_t& got) {
    return Received(Sock(handle_), ::recv(Sock(handle_), buffer, Chunk(size), MSG_PEEK), size, got);
}

std::size_t StreamSocket::Available() const {
    u_long available = 0;
    if (::ioctlsocket(Sock(handle_), FIONREAD, &available) != 0) return 0;
    return available;
}

void StreamSocket::SetReceiveBuffer(int bytes) {
    ::setsockopt(Sock(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

int StreamSocket::Listen(std::uint32_t address, std::uint16_t port, int backlog) {
    const sockaddr_in local = ToSockaddr(address, port);
    if (const int error = Result(::bind(Sock(handle_), reinterpret_cast<const sockaddr*>(&local), sizeof local)))
        return error;
    return Result(::listen(Sock(handle_), backlog));
}

int StreamSocket::LocalPort(std::uint16_t& port) const {
    sockaddr_in local{};
    int length = sizeof local;
    if (::getsockname(Sock(handle_), reinterpret_cast<sockaddr*>(&local), &length) != 0) return ::WSAGetLastError();
    port = ntohs(local.sin_port);
    return 0;
}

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

void StreamSocket::Close() {
    if (handle_ != kNoHandle) ::closesocket(Sock(handle_));
    handle_ = kNoHandle;
}

Readiness WaitWritable(const StreamSocket& socket, std::chrono::milliseconds timeout) {
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(Sock(socket.NativeHandle()), &writable);
    FD_SET(Sock(socket.NativeHandle()), &failed);
    timeval t = Limit(timeout);
    const int ready = ::select(0, nullptr, &writable, &failed, &t);
    if (ready == SOCKET_ERROR) return Readiness::Failed;
    return ready == 0 ? Readiness::TimedOut : Readiness::Ready;
}

Readiness WaitReadable(const StreamSocket& socket, std::chrono::milliseconds timeout) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Sock(socket.NativeHandle()), &readable);
    timeval t = Limit(timeout);
    const int ready = ::select(0, &readable, nullptr, nullptr, &t);
    if (ready == SOCKET_ERROR) return Readiness::Failed;
    return ready == 0 ? Readiness::TimedOut : Readiness::Ready;
}

// -------------------------------------------------- termination requests

namespace {
// One UDP socket on 127.0.0.1, connected to itself: a request is a datagram
// it sends itself, so that it becomes readable.
SOCKET terminationSocket = INVALID_SOCKET;

// Runs on a thread of its own. After a close, log-off or shut-down event the
// system ends the process once this returns, so it gives the window the
// time the system allows to close first.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const char byte = 1;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        ::send(terminationSocket, &byte, 1, 0);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        ::send(terminationSocket, &byte, 1, 0);
        ::Sleep(5000);
        return TRUE;
    default:
        return FALSE;
    }
}

SOCKET SelfConnectedSocket() {
    StartWinsock();
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in self = ToSockaddr(kLoopbackAddress, 0);
    int length = sizeof self;
    if (MakeNonBlocking(s) != 0 || ::bind(s, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&self), &length) != 0 ||
        ::connect(s, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0) {
        ::closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}
} // namespace

Handle WatchTerminationRequests() {
    if (terminationSocket == INVALID_SOCKET) {
        terminationSocket = SelfConnectedSocket();
        if (terminationSocket == INVALID_SOCKET) return kNoHandle;
        ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    }
    return static_cast<Handle>(terminationSocket);
}

void DrainTerminationRequests() {
    char buffer[16];
    while (::recv(terminationSocket, buffer, sizeof buffer, 0) >= 0) {
    }
}

} // namespace orvalis::manager::platform
