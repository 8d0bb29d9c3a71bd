/*
 * Runs one TCP connection on non-blocking Winsock sockets, with select doing the waiting.
 * LookUpIpv4 and Connect start Winsock before their first socket call; SendAll and Receive then
 * work on the handle that Connect stored, until Close or the destructor releases it. WaitFor
 * returns 0 for a ready or failed socket alike, so the call that follows it has to fetch the real
 * outcome. Errors are Winsock's own codes, passed on as they are.
 */
#include "Stream.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

namespace orvalis::config::platform {

const int kTimedOut = WSAETIMEDOUT;

namespace {
SOCKET Sock(Handle h) { return static_cast<SOCKET>(h); }

// Winsock counts its users: one more start is harmless.
void StartWinsock() {
    // The static's initialiser runs once, at the first call, even when several threads arrive
    // together; later calls cost only a check.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

enum class Want { Read, Write };

// select rather than WSAPoll, which on older systems never reports a
// connection attempt that failed: that shows in the exception set. A
// negative limit waits as long as it takes.
int WaitFor(Handle h, Want want, std::chrono::milliseconds limit) {
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(Sock(h), &ready);
    FD_SET(Sock(h), &failed);
    // Splits milliseconds into seconds and microseconds: 1500 gives 1 and 500 * 1000 = 500000. A
    // negative limit leaves this unused, as select gets a null pointer instead.
    timeval time{static_cast<long>(limit.count() / 1000), static_cast<long>(limit.count() % 1000 * 1000)};
    // Winsock ignores the first argument. The exception set is always passed, so a refused
    // connection ends the wait at once instead of using up the limit.
    const int n = ::select(0, want == Want::Read ? &ready : nullptr, want == Want::Write ? &ready : nullptr, &failed,
                           limit.count() < 0 ? nullptr : &time);
    if (n > 0) return 0;
    if (n == 0) return kTimedOut;
    return ::WSAGetLastError();
}
}  // namespace

Lookup LookUpIpv4(const std::string& host) {
    StartWinsock();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    // On Windows the result of getaddrinfo is itself a Winsock error code, so ErrorText can
    // describe it.
    if (result != 0) return {std::nullopt, ErrorText(result)};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // The address is copied out before the list that holds it is freed.
    Lookup lookup{ntohl(address->sin_addr.s_addr), {}};
    ::freeaddrinfo(found);
    return lookup;
}

StreamSocket::~StreamSocket() { Close(); }

int StreamSocket::Connect(Endpoint to, std::chrono::milliseconds limit) {
    Close();
    StartWinsock();
    // The flag keeps child processes from inheriting the socket, which would hold the connection
    // open after Close here.
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return ::WSAGetLastError();
    handle_ = static_cast<Handle>(s);
    u_long nonBlocking = 1;
    if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return ::WSAGetLastError();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(to.address);
    address.sin_port = htons(to.port);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    // Read at once, since a later Winsock call may replace the thread's last error. WSAEWOULDBLOCK
    // is the normal answer of a non-blocking connect that is under way.
    const int error = ::WSAGetLastError();
    if (error != WSAEWOULDBLOCK) return error;
    if (const int waited = WaitFor(handle_, Want::Write, limit); waited != 0) return waited;
    // The end of the wait does not tell success from failure; SO_ERROR does, with 0 for connected.
    int failure = 0;
    int length = sizeof failure;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &length) != 0)
        return ::WSAGetLastError();
    return failure;
}

int StreamSocket::SendAll(std::string_view bytes) {
    while (!bytes.empty()) {
        // send takes an int length, so the size is capped before the cast; with 100000 bytes the
        // first call offers 65536 and the loop goes on from what was accepted.
        const int chunk = bytes.size() > 65536 ? 65536 : static_cast<int>(bytes.size());
        const int sent = ::send(Sock(handle_), bytes.data(), chunk, 0);
        if (sent != SOCKET_ERROR) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        const int error = ::WSAGetLastError();
        if (error != WSAEWOULDBLOCK) return error;
        if (const int waited = WaitFor(handle_, Want::Write, std::chrono::milliseconds(-1)); waited != 0) return waited;
    }
    return 0;
}

StreamSocket::Read StreamSocket::Receive(std::string& into, std::chrono::milliseconds limit) {
    if (const int waited = WaitFor(handle_, Want::Read, limit); waited != 0)
        return {waited == kTimedOut ? Read::Kind::TimedOut : Read::Kind::Failed, waited == kTimedOut ? 0 : waited};
    char buffer[4096];
    const int n = ::recv(Sock(handle_), buffer, sizeof buffer, 0);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return {Read::Kind::Data, 0};
    }
    if (n == 0) return {Read::Kind::Closed, 0};
    const int error = ::WSAGetLastError();
    // Readiness was reported but nothing was there: Data with nothing appended, not an error.
    if (error == WSAEWOULDBLOCK) return {Read::Kind::Data, 0};
    return {Read::Kind::Failed, error};
}

void StreamSocket::Close() {
    if (handle_ != kNoHandle) ::closesocket(Sock(handle_));
    handle_ = kNoHandle;
}

}  // namespace orvalis::config::platform
