/*
 * Applies the header's geometry rules to real windows, on the window's own screen or else the
 * primary one. PlaceOnScreen reads the outer size at the time of the call, so it belongs after
 * ScrollWhenTooBig, which may reduce that size.
 */
#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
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

QScrollArea* ScrollWhenTooBig(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return nullptr;
    const QSize client = window->size();
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    // With a client of 1000x800, a frame of 16x39 and 1366x728 available, the width stays 1000 and
    // the height becomes 728 - 39 = 689.
    const QSize fitted = FitClientSize(screen->availableGeometry(), client, frame);
    if (fitted == client) return nullptr;

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("screenFitScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        // The caller owns the widget taken out, until setWidget below hands it to the scroll area.
        QWidget* content = main->takeCentralWidget();
        if (!content) {
            delete scroll;
            return nullptr;
        }
        content->setFixedSize(content->size());
        scroll->setWidget(content);
        main->setCentralWidget(scroll);
        content->show();
        scroll->show();
    } else {
        auto* content = new QWidget;
        content->setFixedSize(client);
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isWindow()) continue;
            // Read before setParent, which hides the child and moves it to (0, 0). isHidden tells
            // a child hidden on purpose from one that is merely not visible because the window is
            // not shown yet.
            const bool hidden = child->isHidden();
            const QRect place = child->geometry();
            child->setParent(content);
            child->setGeometry(place);
            if (!hidden) child->show();
        }
        // Parented only after the loop, so that the scroll area is not among the children moved
        // into its own content.
        scroll->setParent(window);
        scroll->setWidget(content);
        scroll->setGeometry(0, 0, fitted.width(), fitted.height());
        scroll->show();
    }
    window->setFixedSize(fitted);
    return scroll;
}

}  // namespace orvalis::app
