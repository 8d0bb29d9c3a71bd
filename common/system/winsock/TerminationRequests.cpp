// Termination requests on Windows: the console's control events wake a
// waker.

#include "system/TerminationRequests.h"

#include <windows.h>

#include "system/Wait.h"

namespace orvalis::system {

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
    case CTRL_BREAK_EVENT: TerminationWaker().Wake(); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        TerminationWaker().Wake();
        ::Sleep(5000);
        return TRUE;
    default: return FALSE;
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

}  // namespace orvalis::system
