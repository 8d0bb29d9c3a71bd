// Termination requests on POSIX: SIGTERM and SIGINT wake a waker.

#include "system/TerminationRequests.h"

#include <signal.h>

#include "system/Wait.h"

namespace orvalis::system {

namespace {

// A signal handler takes no argument of ours, so the waker it shares with the watching thread is a
// static. WatchTerminationRequests constructs it before any handler can run.
Waker& TerminationWaker() {
    static Waker waker;
    return waker;
}

void OnTerminationSignal(int) { TerminationWaker().Wake(); }

}  // namespace

Handle WatchTerminationRequests() {
    Waker& waker = TerminationWaker();
    if (waker.IsOpen()) return waker.ReadHandle();
    // The pipe is opened before the handlers go in, so a signal never meets a closed waker. If it
    // fails, SIGTERM and SIGINT keep their former handling.
    if (waker.Open() != 0) return kNoHandle;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Lets restartable calls in other code resume after the signal; poll is not among them and
    // reports EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return waker.ReadHandle();
}

void DrainTerminationRequests() { TerminationWaker().Drain(); }

}  // namespace orvalis::system
