/*
 * Queues the icon lookup on a zero-length timer, which fires once control is back in the event
 * loop.
 */
#include "app/WindowIcon.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace orvalis::app {

void SetWindowIconAfterStart(const QString& themeName, const QString& resource) {
    QTimer::singleShot(
        0, qApp, [themeName, resource] { QApplication::setWindowIcon(QIcon::fromTheme(themeName, QIcon(resource))); });
}

}  // namespace orvalis::app
