/*
 * Turns the system's termination requests into an event in the window's Qt event loop.
 */
#include "app/Termination.h"

#include <QSocketNotifier>
#include <QWidget>

#include "system/TerminationRequests.h"

namespace orvalis::app {

void CloseOnTerminationRequest(QWidget* window) {
    const system::Handle requests = system::WatchTerminationRequests();
    if (requests == system::kNoHandle) return;
    // As a child of the window the notifier is destroyed with it, so the lambda's pointer does not
    // outlive the window.
    auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        // Drained before the close, since the notifier fires again while requests are left unread.
        system::DrainTerminationRequests();
        window->close();
    });
}

}  // namespace orvalis::app
