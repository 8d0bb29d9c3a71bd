#pragma once
// Moves a window to its design place, fitted into its screen's available
// area (OnScreen.h) with the window's frame counted.

#include "OnScreen.h"

class QWidget;

namespace orvalis::config {

void PlaceOnScreen(QWidget* window, Point design);

}  // namespace orvalis::config
