// Fitting a window to the screen: the rule as geometry (each side kept,
// moved just enough or pinned to the area's edge), then on a real window of
// the offscreen platform, its frame counted.

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

#include "app/ScreenFit.h"

namespace orvalis::app {
namespace {

// Checks the geometry on plain numbers first, then the functions that apply it to shown windows.
// FitOnScreen and CentredIn give a top left corner, FitClientSize and FitScrolledClientSize a
// client size, and these four are called without a window. ScrollWhenTooBig shrinks a window
// around a scroll area, and PlaceOnScreen moves a window, frame included. The window tests derive
// their places and the oversized sizes from the screen found at run time.
TEST(FitOnScreen, KeepsMovesOrPinsEachSide) {
    // In "too low", 231 + 602 = 833 passes the bottom at 740, so y becomes 740 - 602 = 138, while
    // x stays because 519 + 784 = 1303 is within 1366. Below a panel the bottom is 28 + 740 = 768,
    // which gives 166. Where a side is larger than the area, the left or top edge wins over the
    // right or bottom.
    const struct {
        const char* name;
        QRect area;
        QPoint design;
        QSize outer;
        QPoint expected;
    } rows[] = {
        {"fits", {0, 0, 1920, 1080}, {519, 231}, {784, 602}, {519, 231}},
        {"fits exactly", {0, 0, 1303, 833}, {519, 231}, {784, 602}, {519, 231}},
        {"too low: up just enough", {0, 0, 1366, 740}, {519, 231}, {784, 602}, {519, 138}},
        {"too far right and low", {0, 0, 1280, 800}, {519, 231}, {784, 602}, {496, 198}},
        {"below a panel at the top", {0, 28, 1366, 740}, {519, 231}, {784, 602}, {519, 166}},
        {"left of the area: in", {100, 0, 1820, 1080}, {0, 231}, {784, 602}, {100, 231}},
        {"above the area: in", {0, 50, 1920, 1030}, {519, -20}, {784, 602}, {519, 50}},
        {"wider than the area", {0, 0, 640, 1080}, {519, 231}, {784, 602}, {0, 231}},
        {"as wide as the area", {0, 0, 784, 1080}, {519, 231}, {784, 602}, {0, 231}},
        {"larger both ways", {0, 0, 640, 480}, {519, 231}, {784, 602}, {0, 0}},
        {"larger both ways, area not at the origin", {-1280, 20, 640, 480}, {519, 231}, {784, 602}, {-1280, 20}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FitOnScreen(r.area, r.design, r.outer), r.expected);
    }
}

TEST(CentredIn, CentresEachSideOrPinsItToTheAreasEdge) {
    // Half the free room is added to the area's corner: (1920 - 784) / 2 = 568, and from -1280 a
    // room of 496 gives -1280 + 248 = -1032. Negative room is not halved: 640 - 784 would give
    // -72, outside the area, so x is pinned to 0.
    const struct {
        const char* name;
        QRect area;
        QSize outer;
        QPoint expected;
    } rows[] = {
        {"fits", {0, 0, 1920, 1080}, {784, 602}, {568, 239}},
        {"odd room: the half rounded down", {0, 0, 1921, 1081}, {784, 602}, {568, 239}},
        {"area not at the origin", {-1280, 28, 1280, 772}, {784, 602}, {-1032, 113}},
        {"wider than the area", {0, 0, 640, 1080}, {784, 602}, {0, 239}},
        {"larger both ways, area not at the origin", {100, 20, 640, 480}, {784, 602}, {100, 20}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CentredIn(r.area, r.outer), r.expected);
    }
}

TEST(FitClientSize, KeptWhereItFitsElseCutToTheArea) {
    // The limit of a side is the area less the frame: 582 - 39 = 543 cuts the height of 602, while
    // 1093 - 16 = 1077 leaves the width of 784 as it is, not enlarged.
    const struct {
        const char* name;
        QRect area;
        QSize client, frame, expected;
    } rows[] = {
        {"fits", {0, 0, 1920, 1040}, {784, 602}, {16, 39}, {784, 602}},
        {"fits exactly", {0, 0, 800, 641}, {784, 602}, {16, 39}, {784, 602}},
        {"125 % on 1366 x 768 less the taskbar", {0, 0, 1093, 582}, {784, 602}, {16, 39}, {784, 543}},
        {"150 % on 1280 x 800", {0, 0, 853, 506}, {784, 602}, {16, 39}, {784, 467}},
        {"narrow and low", {0, 0, 640, 480}, {784, 602}, {16, 39}, {624, 441}},
        {"no frame", {0, 0, 700, 700}, {784, 602}, {0, 0}, {700, 602}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FitClientSize(r.area, r.client, r.frame), r.expected);
    }
}

TEST(FitScrolledClientSize, TheSideKeptWholeGainsTheOthersScrollBarWhereThereIsRoom) {
    // A side that is cut gets a scroll bar, which takes 17 from the other side, so the other side
    // grows by as much of that as fits. With the height cut to 543 the width becomes 784 + 17 =
    // 801; in an area 810 wide the limit is 810 - 16 = 794, so it gains 10. Where both sides are
    // cut, neither has room to gain.
    const struct {
        const char* name;
        QRect area;
        QSize expected;
    } rows[] = {
        {"fits", {0, 0, 1920, 1040}, {784, 602}},
        {"125 % on 1366 x 768: lower, and wider by the bar", {0, 0, 1093, 582}, {801, 543}},
        {"too low, room for part of the bar", {0, 0, 810, 582}, {794, 543}},
        {"too low and exactly as wide", {0, 0, 800, 582}, {784, 543}},
        {"too narrow: higher by the bar", {0, 0, 700, 1040}, {684, 619}},
        {"too narrow and low: both bars", {0, 0, 640, 480}, {624, 441}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FitScrolledClientSize(r.area, {784, 602}, {16, 39}, 17), r.expected);
    }
}

// A fixed window larger than the screen (the test's offscreen screen) both
// ways, with controls in every corner: it scrolls, takes the screen's size,
// and each control can be scrolled into view; hidden controls stay hidden.
// One that fits is left alone.
TEST(ScrollWhenTooBig, EveryControlWithinReach) {
    for (const bool mainWindow : {false, true}) {
        SCOPED_TRACE(mainWindow ? "main window" : "plain window");
        QMainWindow main;
        QWidget plain;
        QWidget* window = mainWindow ? static_cast<QWidget*>(&main) : &plain;
        // The controls are children of the window itself in the plain case, and of a central
        // widget, owned by the main window once set, in the other.
        auto* content = mainWindow ? new QWidget : &plain;
        if (mainWindow) {
            main.setCentralWidget(content);
            main.statusBar()->showMessage(QStringLiteral("pronto"));
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize big = screen.size() + QSize(300, 400);
        // The main window's central widget: less the status bar's height.
        const QSize inner = big - QSize(0, mainWindow ? 100 : 0);
        std::vector<QWidget*> corners;
        for (const QPoint at : {QPoint(0, 0), QPoint(inner.width() - 80, 0), QPoint(0, inner.height() - 30),
                                QPoint(inner.width() - 80, inner.height() - 30)}) {
            auto* b = new QPushButton(QStringLiteral("Limpar"), content);
            b->setGeometry(at.x(), at.y(), 80, 30);
            corners.push_back(b);
        }
        // Qt hides a widget when its parent changes, so moving controls can lose which of them
        // were shown. This label and the isVisible check below cover both directions.
        auto* hidden = new QLabel(QStringLiteral("oculto"), content);
        hidden->hide();
        // A fixed size is minimum and maximum at once, so the window can shrink only if these
        // limits change too.
        window->setFixedSize(big);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

        QScrollArea* scroll = ScrollWhenTooBig(window);
        ASSERT_NE(scroll, nullptr);
        // The frame's two edges added up per side, measured after the window is exposed, when it
        // has its frame.
        const QSize frame = window->frameGeometry().size() - window->geometry().size();
        // Both sides are cut here, so neither gains room for a scroll bar and the plain rule gives
        // the size.
        EXPECT_EQ(window->size(), FitClientSize(screen, big, frame));
        PlaceOnScreen(window, screen.topLeft());
        EXPECT_TRUE(screen.contains(window->frameGeometry()));
        if (mainWindow) {
            EXPECT_EQ(main.centralWidget(), scroll);
        }
        for (QWidget* w : corners) {
            scroll->ensureWidgetVisible(w, 0, 0);
            // The viewport excludes the scroll bars, so a control covered by a bar would fail.
            // Global coordinates make the two rectangles comparable.
            const QRect shown(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
            EXPECT_TRUE(shown.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
            EXPECT_TRUE(w->isVisible());
        }
        EXPECT_TRUE(hidden->isHidden());
        EXPECT_EQ(ScrollWhenTooBig(window), nullptr) << "it fits now";
    }
    QWidget small;
    small.setFixedSize(300, 200);
    small.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
    EXPECT_EQ(ScrollWhenTooBig(&small), nullptr);
    EXPECT_EQ(small.size(), QSize(300, 200));
    EXPECT_EQ(small.findChild<QScrollArea*>(), nullptr);
}

// Shows a 300 by 200 window and keeps the usable area of the screen it came up on, from which the
// tests work out their places. A failed ASSERT in SetUp keeps the test body from running with an
// area that was not set.
class PlaceOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_NE(window.screen(), nullptr);
        area = window.screen()->availableGeometry();
    }
    QWidget window;
    QRect area;
};

TEST_F(PlaceOnScreenTest, AtItsDesignPlaceWhereItFits) {
    PlaceOnScreen(&window, area.topLeft() + QPoint(40, 30));
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft() + QPoint(40, 30));
}

TEST_F(PlaceOnScreenTest, MovedBackOntoTheScreenWithItsFrame) {
    // The corner asked for is the area's last pixel, so nearly the whole window would lie outside
    // if it were not moved.
    PlaceOnScreen(&window, area.bottomRight());
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_EQ(frame.right(), area.right());
    EXPECT_EQ(frame.bottom(), area.bottom());

    PlaceOnScreen(&window, area.topLeft() - QPoint(500, 500));
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
}

TEST_F(PlaceOnScreenTest, LargerThanTheScreenAtItsTopLeft) {
    window.resize(area.size() + QSize(100, 100));
    // Asking for the centre tells a corner that was pinned from one left where it was asked.
    PlaceOnScreen(&window, area.center());
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
}

}  // namespace
}  // namespace orvalis::app
