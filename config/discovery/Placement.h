#pragma once
// Where the wait dialog appears each time it becomes visible (before it is
// fitted into the screen, OnScreen.h).

#include "OnScreen.h"

namespace orvalis::config {

// Centred over the main window's inner area, from its outer top left corner.
inline Point OverMainWindow(Point mainOuterTopLeft, Size mainInner, Size dialogInner) {
    return {mainOuterTopLeft.x + (mainInner.width - dialogInner.width) / 2,
            mainOuterTopLeft.y + (mainInner.height - dialogInner.height) / 2};
}

// Centred on the screen, never at a negative position.
inline Point CentredOnScreen(Size screen, Size dialogOuter) {
    const auto half = [](int free) { return free > 0 ? free / 2 : 0; };
    return {half(screen.width - dialogOuter.width), half(screen.height - dialogOuter.height)};
}

}  // namespace orvalis::config
