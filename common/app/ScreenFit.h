#pragma once
// A window at its design place (centred, over another window, where the
// operator left it, ...) when it fits there in its screen's available area;
// otherwise moved onto the screen. The rule itself is geometry alone (QtCore)
// and is tested without widgets.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScrollArea;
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

// The top left corner that centres a window of outer size `outer` in
// `area`; at the area's top or left edge along a side where it is larger.
constexpr QPoint CentredIn(const QRect& area, QSize outer) {
    const auto centre = [](int start, int free) { return free > 0 ? start + free / 2 : start; };
    return {centre(area.x(), area.width() - outer.width()), centre(area.y(), area.height() - outer.height())};
}

// Moves the window to `design` (its frame's top left corner) fitted into its
// screen's available area, its frame (FrameMargins) counted; with no screen
// at all, to `design` itself.
void PlaceOnScreen(QWidget* window, QPoint design);

// The client size a window of fixed client size `client` and frame `frame`
// (outer less client) takes in `available`: `client` where it fits, else cut
// to the area along each side where it is larger.
constexpr QSize FitClientSize(const QRect& available, QSize client, QSize frame) {
    const auto cut = [](int size, int extra, int room) { return size + extra > room ? room - extra : size; };
    return {cut(client.width(), frame.width(), available.width()),
            cut(client.height(), frame.height(), available.height())};
}

// FitClientSize for a window whose content scrolls where it is cut: a side
// cut brings its scroll bar (`bar` wide), which the other side, kept whole,
// gains as far as the area allows, so that no second scroll bar appears.
constexpr QSize FitScrolledClientSize(const QRect& available, QSize client, QSize frame, int bar) {
    QSize fitted = FitClientSize(available, client, frame);
    const auto widen = [bar](int size, int extra, int room) {
        return size + bar + extra > room ? room - extra : size + bar;
    };
    if (fitted.height() < client.height() && fitted.width() == client.width())
        fitted.setWidth(widen(client.width(), frame.width(), available.width()));
    else if (fitted.width() < client.width() && fitted.height() == client.height())
        fitted.setHeight(widen(client.height(), frame.height(), available.height()));
    return fitted;
}

// The frame around a top-level window, per side: Qt's reckoning, or the
// system's where it draws more (wine's border on a fixed window, which Qt
// reckons as none).
QMargins FrameMargins(const QWidget* window);

// A fixed window (its content laid out at fixed places) that does not fit
// its screen's available area, frame counted: its content goes into a
// scroll area and the window takes the available size, so that every
// control stays within reach. A window that fits is left as it is. For a
// QMainWindow the central widget scrolls (menu and status bar stay), for
// another window every child widget. Returns the scroll area, or nullptr.
QScrollArea* ScrollWhenTooBig(QWidget* window);

}  // namespace orvalis::app
