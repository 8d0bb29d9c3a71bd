#pragma once
// The termination bridge of the window programs: a request to end the
// process (SIGTERM or SIGINT; on Windows a console's Ctrl+C, Ctrl+Break or
// close) closes the main window as its close box would, so that the program
// ends the way the operator's close ends it. A request is honoured at any
// moment: a modal box that is up is closed first, and a request that comes
// while a box holds the start, before the main loop runs, ends the program
// as soon as the box has gone.

class QWidget;

namespace orvalis::app {

// Watches the requests from `window`'s thread; nothing when the system
// cannot deliver them.
void CloseOnTerminationRequest(QWidget* window);

// Whether a request has come since the watch began. No box is shown after it.
bool TerminationRequested();

// The program's main loop, QApplication::exec(); when a request has already
// come (a box at start was up), `window` is closed and the program ends with
// the status a request in the loop gives, 0, without the loop.
int ExecUnlessTerminated(QWidget* window);

}  // namespace orvalis::app
