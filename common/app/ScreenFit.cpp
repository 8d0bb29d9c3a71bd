#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orvalis::app {

void PlaceOnScreen(QWidget* window, QPoint design) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->move(design);
        return;
    }
    window->move(FitOnScreen(screen->availableGeometry(), design, window->frameGeometry().size()));
}

}  // namespace orvalis::app
