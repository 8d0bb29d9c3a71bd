#pragma once
// Where the wait dialog appears each time it becomes visible (before it is
// fitted into the screen, app/ScreenFit.h).

#include <QPoint>
#include <QSize>

namespace orvalis::config {

// Centred over the main window's inner area, from its outer top left corner.
inline QPoint OverMainWindow(QPoint mainOuterTopLeft, QSize mainInner, QSize dialogInner) {
    return {mainOuterTopLeft.x() + (mainInner.width() - dialogInner.width()) / 2,
            mainOuterTopLeft.y() + (mainInner.height() - dialogInner.height()) / 2};
}

// Centred on the screen, never at a negative position.
inline QPoint CentredOnScreen(QSize screen, QSize dialogOuter) {
    const auto half = [](int free) { return free > 0 ? free / 2 : 0; };
    return {half(screen.width() - dialogOuter.width()), half(screen.height() - dialogOuter.height())};
}

}  // namespace orvalis::config
