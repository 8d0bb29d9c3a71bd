// The waker and the waits on Winsock: a loopback UDP socket connected to
// itself (Winsock has no pipe that select takes), and select.

#include "system/Wait.h"

#include "system/winsock/Winsock.h"

namespace orvalis::system {

using winsock::Result;
using winsock::Sock;
using winsock::ToSockaddr;

Waker::~Waker() { Close(); }

// A wake is a datagram the socket sends itself, so it becomes readable.
int Waker::Open() {
    Close();
    Handle h = kNoHandle;
    if (const int error = winsock::NewSocket(SOCK_DGRAM, IPPROTO_UDP, h); error != 0) return error;
    Endpoint local;
    int error = winsock::BindTo(h, {kLoopbackAddress, 0});
    if (error == 0) error = winsock::LocalEndpointOf(h, local);
    const sockaddr_in self = ToSockaddr(local);
    if (error == 0) error = Result(::connect(Sock(h), reinterpret_cast<const sockaddr*>(&self), sizeof self));
    if (error != 0) {
        winsock::CloseHandle(h);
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
    while (::recv(Sock(read_), buffer, sizeof buffer, 0) >= 0) {}
}

void Waker::Close() {
    winsock::CloseHandle(read_);
    write_ = kNoHandle;
}

namespace {

enum class Want { Read, Write };

// select rather than WSAPoll, which on older systems never reports a
// connection attempt that failed: that shows in the exception set. Winsock's
// select is not interrupted by signals.
Readiness Wait(Handle socket, Want want, std::chrono::milliseconds timeout, const Waker* waker) {
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(Sock(socket), want == Want::Read ? &readable : &writable);
    FD_SET(Sock(socket), &failed);
    if (waker) FD_SET(Sock(waker->ReadHandle()), &readable);
    const long long ms = timeout.count();
    timeval limit{static_cast<long>(ms / 1000), static_cast<long>(ms % 1000 * 1000)};
    const int ready = ::select(0, &readable, &writable, &failed, ms < 0 ? nullptr : &limit);
    if (ready == SOCKET_ERROR) return Readiness::Failed;
    if (ready == 0) return Readiness::TimedOut;
    if (waker && FD_ISSET(Sock(waker->ReadHandle()), &readable)) return Readiness::Woken;
    return Readiness::Ready;
}

}  // namespace

Readiness WaitReadable(Handle socket, std::chrono::milliseconds timeout, const Waker* waker) {
    return Wait(socket, Want::Read, timeout, waker);
}

Readiness WaitWritable(Handle socket, std::chrono::milliseconds timeout, const Waker* waker) {
    return Wait(socket, Want::Write, timeout, waker);
}

}  // namespace orvalis::system
