#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "system/WindowFrame.h"

namespace orvalis::app {

namespace {

QMargins QtFrameMargins(const QWidget* window) {
    const QRect outer = window->frameGeometry(), client = window->geometry();
    return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
            outer.bottom() - client.bottom()};
}

}  // namespace

QMargins FrameMargins(const QWidget* window) {
    QMargins frame = QtFrameMargins(window);
    system::FrameMargins native;
    if (window->windowHandle() && window->testAttribute(Qt::WA_WState_Created) &&
        system::NativeFrameMargins(static_cast<std::uintptr_t>(window->winId()), native)) {
        // Device pixels to the window's own, rounded up: never less than drawn.
        const double ratio = window->devicePixelRatioF();
        const auto logical = [ratio](int pixels) { return static_cast<int>(std::ceil(pixels / ratio)); };
        frame = QMargins(std::max(frame.left(), logical(native.left)), std::max(frame.top(), logical(native.top)),
                         std::max(frame.right(), logical(native.right)),
                         std::max(frame.bottom(), logical(native.bottom)));
    }
    return frame;
}

void PlaceOnScreen(QWidget* window, QPoint design) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->move(design);
        return;
    }
    const QMargins frame = FrameMargins(window);
    const QPoint at = FitOnScreen(screen->availableGeometry(), design, window->size().grownBy(frame));
    // move() places the frame as Qt reckons it; the client lands inside the frame drawn.
    const QMargins reckoned = QtFrameMargins(window);
    window->move(at + QPoint(frame.left() - reckoned.left(), frame.top() - reckoned.top()));
}

QScrollArea* ScrollWhenTooBig(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return nullptr;
    const QSize client = window->size();
    const QMargins margins = FrameMargins(window);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (FitClientSize(screen->availableGeometry(), client, frame) == client) return nullptr;

    auto* scroll = new QScrollArea;
    const QSize fitted = FitScrolledClientSize(
        screen->availableGeometry(), client, frame,
        scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
    scroll->setObjectName(QStringLiteral("screenFitScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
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
            const bool hidden = child->isHidden();
            const QRect place = child->geometry();
            child->setParent(content);
            child->setGeometry(place);
            if (!hidden) child->show();
        }
        scroll->setParent(window);
        scroll->setWidget(content);
        scroll->setGeometry(0, 0, fitted.width(), fitted.height());
        scroll->show();
    }
    window->setFixedSize(fitted);
    return scroll;
}

}  // namespace orvalis::app
