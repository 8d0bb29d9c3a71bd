/*
 * Hands the available area of the window's screen and its framed size to FitOnScreen and moves the
 * window to the result; with no screen, the design point is used unfitted.
 */
#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orvalis::config {

void PlaceOnScreen(QWidget* window, Point design) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->move(design.x, design.y);
        return;
    }
    const QRect area = screen->availableGeometry();
    // Before the window is first shown its frame is unknown, so this equals the bare window size.
    const QSize outer = window->frameGeometry().size();
    const Point p = FitOnScreen({{area.x(), area.y()}, {area.width(), area.height()}}, design,
                                {outer.width(), outer.height()});
    window->move(p.x, p.y);
}

}  // namespace orvalis::config
