#pragma once
// Where the wait dialog appears when it shows again (before it is fitted into
// the screen, app/ScreenFit.h; its first showing is centred there).

#include <QPoint>
#include <QSize>

namespace orvalis::config {

// Centred over the main window's inner area, from its outer top left corner.
inline QPoint OverMainWindow(QPoint mainOuterTopLeft, QSize mainInner, QSize dialogInner) {
    return {mainOuterTopLeft.x() + (mainInner.width() - dialogInner.width()) / 2,
            mainOuterTopLeft.y() + (mainInner.height() - dialogInner.height()) / 2};
}

}  // namespace orvalis::config
