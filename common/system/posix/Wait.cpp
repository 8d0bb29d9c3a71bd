// The waker and the waits on POSIX: a pipe, and poll.

#include "system/Wait.h"

#include <fcntl.h>
#include <poll.h>

#include <climits>

#include "system/posix/Posix.h"

namespace orvalis::system {

using posix::Fd;
using posix::Retried;

Waker::~Waker() { Close(); }

int Waker::Open() {
    Close();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return errno;
    read_ = ends[0];
    write_ = ends[1];
    return 0;
}

void Waker::Wake() noexcept {
    const int saved = errno;  // a signal handler leaves errno as it found it
    const char byte = 1;
    // A full pipe is woken already.
    Retried([&] { return ::write(Fd(write_), &byte, 1); });
    errno = saved;
}

void Waker::Drain() {
    char buffer[64];
    while (Retried([&] { return ::read(Fd(read_), buffer, sizeof buffer); }) > 0) {}
}

void Waker::Close() {
    posix::CloseHandle(read_);
    posix::CloseHandle(write_);
}

namespace {

using Clock = std::chrono::steady_clock;

// poll's limit for what is left until `deadline`, rounded up so that the
// wait never ends before it.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

Readiness Wait(Handle socket, short events, std::chrono::milliseconds timeout, const Waker* waker) {
    pollfd fds[2] = {{Fd(socket), events, 0}, {waker ? Fd(waker->ReadHandle()) : -1, POLLIN, 0}};
    const bool forever = timeout.count() < 0;
    const Clock::time_point deadline = forever ? Clock::time_point::max() : Clock::now() + timeout;
    for (;;) {
        const int ready = ::poll(fds, 2, forever ? -1 : MillisecondsLeft(deadline));
        if (ready > 0) return fds[1].revents ? Readiness::Woken : Readiness::Ready;
        if (ready == 0) {
            // A limit beyond what poll takes in one call is waited out in pieces.
            if (forever || Clock::now() < deadline) continue;
            return Readiness::TimedOut;
        }
        // A signal's handler has run: the wait goes on for the time that is left.
        if (errno != EINTR) return Readiness::Failed;
    }
}

}  // namespace

Readiness WaitReadable(Handle socket, std::chrono::milliseconds timeout, const Waker* waker) {
    return Wait(socket, POLLIN, timeout, waker);
}

Readiness WaitWritable(Handle socket, std::chrono::milliseconds timeout, const Waker* waker) {
    return Wait(socket, POLLOUT, timeout, waker);
}

}  // namespace orvalis::system
