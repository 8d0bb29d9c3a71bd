#pragma once
// A window at its design place (centred, over another window, where the
// operator left it, ...) when it fits there in its screen's available area;
// otherwise moved onto the screen. The rule itself is geometry alone (QtCore)
// and is tested without widgets.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace orvalis::app {

// The window (outer size `outer`) at `design` when it fits there in
// `available`; otherwise moved just enough to fit, and, along a side where it
// is larger than the area, to the area's top or left edge.
constexpr QPoint FitOnScreen(const QRect& available, QPoint design, QSize outer) {
    const auto fit = [](int at, int size, int start, int room) {
        if (size >= room) return start;
        if (at + size > start + room) at = start + room - size;
        return at < start ? start : at;
    };
    return {fit(design.x(), outer.width(), available.x(), available.width()),
            fit(design.y(), outer.height(), available.y(), available.height())};
}

// Moves the window to `design` (its frame's top left corner) fitted into its
// screen's available area, its frame counted; with no screen at all, to
// `design` itself.
void PlaceOnScreen(QWidget* window, QPoint design);

}  // namespace orvalis::app
