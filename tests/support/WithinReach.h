#pragma once
// A fixed window on a screen that may be smaller than it (the tests run on
// 1366 x 768 and 1280 x 800 at 100, 125 and 150 %): where it fits, its
// design size and no scroll area; where it does not, a scroll area, the
// window within the screen's available area, and every visible control
// (buttons, fields, the log, the status bar) can be scrolled into view there.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvalis::test {

inline void ExpectEveryControlWithinReach(QWidget* window, QSize design) {
    const QRect area = window->screen()->availableGeometry();
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("screenFitScroll"));
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const bool fits = design.width() + frame.width() <= area.width() &&
                      design.height() + frame.height() <= area.height();
    EXPECT_EQ(scroll == nullptr, fits) << "screen area " << area.width() << " x " << area.height();
    EXPECT_TRUE(area.contains(window->frameGeometry())) << "window beyond the screen";
    if (fits) {
        EXPECT_EQ(window->size(), design);
    }
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w == scroll) continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QStatusBar*>(w) ||
            (qobject_cast<QAbstractScrollArea*>(w) && w->objectName() != QStringLiteral("qt_scrollarea_viewport")))
            controls << w;
    }
    ASSERT_FALSE(controls.isEmpty());
    for (QWidget* w : controls) {
        if (scroll && scroll->widget()->isAncestorOf(w)) scroll->ensureWidgetVisible(w, 0, 0);
        const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
        const QRect view = scroll && scroll->widget()->isAncestorOf(w)
                               ? QRect(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size())
                               : area;
        // One larger than the view (the log on a low screen) shows a part.
        const bool fitsView = w->width() <= view.width() && w->height() <= view.height();
        EXPECT_TRUE(fitsView ? view.contains(at) && area.contains(at) : view.intersects(at) && area.intersects(at))
            << w->metaObject()->className() << " " << w->objectName().toStdString() << " out of reach";
    }
}

}  // namespace orvalis::test
