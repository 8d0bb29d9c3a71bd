// The system seam on Winsock.
//
// Where Winsock differs from POSIX sockets, this file makes the endpoints see
// the same behaviour: errors come from WSAGetLastError (errno stays as it
// was); a datagram longer than the buffer fails with WSAEMSGSIZE (and is
// gone) instead of arriving cut with a flag; a port is bound exclusively,
// since without that another socket could still share it; there is no pipe
// to wake a waiting thread, so a loopback UDP socket sends to itself.
// Winsock sends a limited broadcast out of the interface whose address the
// socket is bound to, so SendToVia keeps one bound socket per interface
// address; the arrival interface comes from WSARecvMsg with IP_PKTINFO.

#include "Sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <mswsock.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace orvalis::config::platform {

const int kAddressInUse = WSAEADDRINUSE;
const int kMessageTooLong = WSAEMSGSIZE;
const int kNoDestination = WSAEDESTADDRREQ;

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

sockaddr_in ToSockaddr(Endpoint e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(e.address);
    a.sin_port = htons(e.port);
    return a;
}

Endpoint FromSockaddr(const sockaddr_in& a) { return {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)}; }

// A non-blocking UDP socket that child processes do not inherit.
int NewDatagramSocket(Handle& handle) {
    StartWinsock();
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return ::WSAGetLastError();
    u_long nonBlocking = 1;
    if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        const int error = ::WSAGetLastError();
        ::closesocket(s);
        return error;
    }
    handle = static_cast<Handle>(s);
    return 0;
}

void CloseSocketHandle(Handle& h) {
    if (h != kNoHandle) ::closesocket(Sock(h));
    h = kNoHandle;
}

int Result(int r) { return r == 0 ? 0 : ::WSAGetLastError(); }

}  // namespace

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

// ---------------------------------------------------------------- datagrams

DatagramSocket::~DatagramSocket() { Close(); }

int DatagramSocket::Open() {
    Close();
    return NewDatagramSocket(handle_);
}

int DatagramSocket::EnableBroadcast() {
    const BOOL on = TRUE;
    return Result(::setsockopt(Sock(handle_), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on));
}

int DatagramSocket::Bind(Endpoint local) {
    const BOOL on = TRUE;
    ::setsockopt(Sock(handle_), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    const sockaddr_in a = ToSockaddr(local);
    return Result(::bind(Sock(handle_), reinterpret_cast<const sockaddr*>(&a), sizeof a));
}

int DatagramSocket::LocalEndpoint(Endpoint& local) const {
    sockaddr_in a{};
    int length = sizeof a;
    if (::getsockname(Sock(handle_), reinterpret_cast<sockaddr*>(&a), &length) != 0) return ::WSAGetLastError();
    local = FromSockaddr(a);
    return 0;
}

void DatagramSocket::RequestReceiveBuffer(int bytes) {
    ::setsockopt(Sock(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

int DatagramSocket::SendTo(std::string_view datagram, Endpoint to, std::size_t& sent) {
    sent = 0;
    // Longer than an int can say is longer than any datagram.
    if (datagram.size() > static_cast<std::size_t>(INT_MAX)) return WSAEMSGSIZE;
    const sockaddr_in a = ToSockaddr(to);
    const int n = ::sendto(Sock(handle_), datagram.data(), static_cast<int>(datagram.size()), 0,
                           reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (n == SOCKET_ERROR) return ::WSAGetLastError();
    sent = static_cast<std::size_t>(n);
    return 0;
}

int DatagramSocket::SendToVia(std::string_view datagram, Endpoint to, Via via, std::size_t& sent) {
    sent = 0;
    if (datagram.size() > static_cast<std::size_t>(INT_MAX)) return WSAEMSGSIZE;
    auto it = std::find_if(bound_.begin(), bound_.end(), [&](const BoundSocket& b) { return b.address == via.address; });
    if (it == bound_.end()) {
        Handle h = kNoHandle;
        if (const int error = NewDatagramSocket(h); error != 0) return error;
        const BOOL on = TRUE;
        const sockaddr_in local = ToSockaddr({via.address, 0});
        int error = Result(::setsockopt(Sock(h), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on));
        if (error == 0) error = Result(::bind(Sock(h), reinterpret_cast<const sockaddr*>(&local), sizeof local));
        if (error != 0) {
            CloseSocketHandle(h);
            return error;
        }
        it = bound_.insert(bound_.end(), BoundSocket{via.address, h});
    }
    const sockaddr_in a = ToSockaddr(to);
    const int n = ::sendto(Sock(it->handle), datagram.data(), static_cast<int>(datagram.size()), 0,
                           reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (n == SOCKET_ERROR) return ::WSAGetLastError();
    sent = static_cast<std::size_t>(n);
    return 0;
}

namespace {
// WSARecvMsg is reached through a pointer the provider hands out.
LPFN_WSARECVMSG RecvMsgOf(SOCKET s) {
    static LPFN_WSARECVMSG function = [s] {
        LPFN_WSARECVMSG f = nullptr;
        GUID id = WSAID_WSARECVMSG;
        DWORD bytes = 0;
        if (::WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &f, sizeof f, &bytes, nullptr,
                       nullptr) != 0)
            return LPFN_WSARECVMSG{nullptr};
        return f;
    }();
    return function;
}
}  // namespace

int DatagramSocket::RequestArrivalInfo() {
    const DWORD on = TRUE;
    if (RecvMsgOf(Sock(handle_)) == nullptr) return WSAEOPNOTSUPP;
    return Result(::setsockopt(Sock(handle_), IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char*>(&on), sizeof on));
}

Received DatagramSocket::ReceiveFrom(std::span<char> buffer) {
    if (const LPFN_WSARECVMSG recvMsg = RecvMsgOf(Sock(handle_)); recvMsg != nullptr) {
        sockaddr_in from{};
        WSABUF data{static_cast<ULONG>(buffer.size() > ULONG_MAX ? ULONG_MAX : buffer.size()), buffer.data()};
        alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
        WSAMSG message{};
        message.name = reinterpret_cast<sockaddr*>(&from);
        message.namelen = sizeof from;
        message.lpBuffers = &data;
        message.dwBufferCount = 1;
        message.Control = WSABUF{sizeof control, control};
        DWORD n = 0;
        Received r;
        if (recvMsg(Sock(handle_), &message, &n, nullptr, nullptr) == SOCKET_ERROR) {
            const int error = ::WSAGetLastError();
            if (error == WSAEWOULDBLOCK || error == WSAEINTR) return r;
            r.from = FromSockaddr(from);
            r.kind = error == WSAEMSGSIZE ? Received::Kind::TooLong : Received::Kind::Failed;
            r.error = error;
            return r;
        }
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
    sockaddr_in from{};
    int length = sizeof from;
    Received r;
    const int size = buffer.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(buffer.size());
    const int n = ::recvfrom(Sock(handle_), buffer.data(), size, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n == SOCKET_ERROR) {
        const int error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK || error == WSAEINTR) return r;
        r.from = FromSockaddr(from);
        // The datagram did not fit; what did not fit is gone.
        r.kind = error == WSAEMSGSIZE ? Received::Kind::TooLong : Received::Kind::Failed;
        r.error = error;
        return r;
    }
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
    CloseSocketHandle(handle_);
    for (BoundSocket& b : bound_) CloseSocketHandle(b.handle);
    bound_.clear();
}

// ------------------------------------------------------------------- waker

Waker::~Waker() { Close(); }

// One UDP socket on 127.0.0.1, connected to itself: a wake is a datagram it
// sends itself, so it becomes readable.
int Waker::Open() {
    Close();
    Handle h = kNoHandle;
    if (const int error = NewDatagramSocket(h); error != 0) return error;
    sockaddr_in self = ToSockaddr({kLoopbackAddress, 0});
    int length = sizeof self;
    int error = Result(::bind(Sock(h), reinterpret_cast<const sockaddr*>(&self), sizeof self));
    if (error == 0) error = Result(::getsockname(Sock(h), reinterpret_cast<sockaddr*>(&self), &length));
    if (error == 0) error = Result(::connect(Sock(h), reinterpret_cast<const sockaddr*>(&self), sizeof self));
    if (error != 0) {
        CloseSocketHandle(h);
        return error;
    }
    read_ = h;
    write_ = h;
    return 0;
}

void Waker::Wake() noexcept {
    const char byte = 1;
    ::send(Sock(write_), &byte, 1, 0);
}

void Waker::Drain() {
    char buffer[64];
    while (::recv(Sock(read_), buffer, sizeof buffer, 0) >= 0) {
    }
}

void Waker::Close() {
    CloseSocketHandle(read_);
    write_ = kNoHandle;
}

Readiness WaitReadable(const DatagramSocket& socket, const Waker& waker, std::chrono::milliseconds timeout) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Sock(socket.NativeHandle()), &readable);
    FD_SET(Sock(waker.ReadHandle()), &readable);
    timeval limit{static_cast<long>(timeout.count() / 1000), static_cast<long>(timeout.count() % 1000 * 1000)};
    const int ready = ::select(0, &readable, nullptr, nullptr, &limit);
    if (ready == SOCKET_ERROR) return Readiness::Failed;
    if (ready == 0) return Readiness::TimedOut;
    if (FD_ISSET(Sock(waker.ReadHandle()), &readable)) return Readiness::Woken;
    return Readiness::Readable;
}

// -------------------------------------------------- termination requests

namespace {
Waker& TerminationWaker() {
    static Waker waker;
    return waker;
}

// Runs on a thread of its own. After a close, log-off or shut-down event the
// system ends the process once this returns, so it gives the window the
// time the system allows to close first.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        TerminationWaker().Wake();
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        TerminationWaker().Wake();
        ::Sleep(5000);
        return TRUE;
    default:
        return FALSE;
    }
}
}  // namespace

Handle WatchTerminationRequests() {
    Waker& waker = TerminationWaker();
    if (waker.IsOpen()) return waker.ReadHandle();
    if (waker.Open() != 0) return kNoHandle;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    return waker.ReadHandle();
}

void DrainTerminationRequests() { TerminationWaker().Drain(); }

}  // namespace orvalis::config::platform
