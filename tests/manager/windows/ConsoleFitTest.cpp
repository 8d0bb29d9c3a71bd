// The console on a screen too low for it (1366 x 768 at 125 % and 150 %):
// its content scrolls up and down only, the window widened by the vertical
// scroll bar where the screen has room, and its whole frame stays inside the
// work area. On a screen where it fits it keeps its design size.
#include "app/ScreenFit.h"
#include "windows/untPrincipal.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace orvalis::manager {
namespace {

TEST(ConsoleFit, ScrollsOnlyUpAndDownAndItsFrameStaysInTheWorkArea) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect work = form.screen()->availableGeometry();
    // The frame as drawn, where the system says (wine draws one Qt reckons as none).
    const QRect frame = form.geometry().marginsAdded(app::FrameMargins(&form));
    std::cout << "work area " << work.width() << "x" << work.height() << "+" << work.x() << "+" << work.y()
              << ", frame " << frame.width() << "x" << frame.height() << "+" << frame.x() << "+" << frame.y()
              << ", client " << form.width() << "x" << form.height() << "\n";
    EXPECT_TRUE(work.contains(frame)) << "the frame beyond the work area";
    auto* scroll = form.findChild<QScrollArea*>(QStringLiteral("screenFitScroll"));
    if (!scroll) {
        EXPECT_EQ(form.size(), QSize(784, 602)) << "it fits: its design size";
        return;
    }
    QTest::qWait(0);  // the scroll area's bars as laid out
    const bool roomForTheBar = work.width() - (frame.width() - form.width()) >=
                               784 + scroll->verticalScrollBar()->sizeHint().width();
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    if (roomForTheBar) {
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "a horizontal scroll bar on a screen that has room";
        EXPECT_GE(scroll->viewport()->width(), 784);
    }
}

}  // namespace
}  // namespace orvalis::manager
