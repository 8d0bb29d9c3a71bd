#pragma once
// Waiting for a socket, with a wake-up that another thread (or a signal
// handler) uses to end the wait early. The one place where the programs'
// threads block on the system.
//
// A wait that a signal interrupts goes on with the time that is left: it
// ends at its limit, on readiness or on a wake, never early.

#include <chrono>

#include "system/Handle.h"

namespace orvalis::system {

// Ends a wait from another thread, or from a signal handler (a pipe on
// POSIX; on Windows a loopback UDP socket that sends to itself).
class Waker {
public:
    Waker() = default;
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    int Open();
    bool IsOpen() const { return read_ != kNoHandle; }
    // Safe in a signal handler; a wake that finds one already waiting adds
    // nothing.
    void Wake() noexcept;
    // Takes back every wake so far.
    void Drain();
    void Close();
    // Becomes readable when woken.
    Handle ReadHandle() const { return read_; }

private:
    Handle read_ = kNoHandle;
    Handle write_ = kNoHandle;
};

enum class Readiness {
    Ready,     // the socket is ready (a call now may also find an end or an error)
    Woken,     // the waker was woken; it wins over a ready socket
    TimedOut,  // the limit passed
    Failed,    // the wait itself failed (LastError() says why)
};

// Waits until `socket` has bytes, an end, an error or a connection to take,
// or `waker` (when given) is woken, for at most `timeout` (a negative
// timeout: for as long as it takes).
Readiness WaitReadable(Handle socket, std::chrono::milliseconds timeout, const Waker* waker = nullptr);
// Waits until `socket` can take bytes, or its connection attempt has settled
// either way, or `waker` is woken.
Readiness WaitWritable(Handle socket, std::chrono::milliseconds timeout, const Waker* waker = nullptr);

}  // namespace orvalis::system
