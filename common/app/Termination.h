#pragma once
// The termination bridge of the window programs: a request to end the
// process (SIGTERM or SIGINT; on Windows a console's Ctrl+C, Ctrl+Break or
// close) closes the main window as its close box would, so that the program
// ends the way the operator's close ends it.

class QWidget;

namespace orvalis::app {

// Watches the requests from `window`'s thread; nothing when the system
// cannot deliver them.
void CloseOnTerminationRequest(QWidget* window);

}  // namespace orvalis::app
