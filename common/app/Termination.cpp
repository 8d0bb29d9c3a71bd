#include "app/Termination.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include "system/TerminationRequests.h"

namespace orvalis::app {

namespace {

bool& Requested() {
    static bool requested = false;
    return requested;
}

// The modal boxes and dialogs that are up, each closed as its Escape key
// would: the loop that waits for it returns.
void CloseModalBoxes() {
    QList<QPointer<QDialog>> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QDialog*>(widget); box && box->isVisible() && box->isModal()) boxes.append(box);
    for (const QPointer<QDialog>& box : boxes)
        if (box) box->reject();
}

}  // namespace

void CloseOnTerminationRequest(QWidget* window) {
    const system::Handle requests = system::WatchTerminationRequests();
    if (requests == system::kNoHandle) return;
    auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        system::DrainTerminationRequests();
        Requested() = true;
        CloseModalBoxes();
        window->close();
    });
}

bool TerminationRequested() { return Requested(); }

int ExecUnlessTerminated(QWidget* window) {
    if (!Requested()) return QApplication::exec();
    window->close();
    return 0;
}

}  // namespace orvalis::app
