// Fitting a window to the screen: the rule as geometry (each side kept,
// moved just enough or pinned to the area's edge), then on a real window of
// the offscreen platform, its frame counted.

#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

#include "app/ScreenFit.h"

namespace orvalis::app {
namespace {

TEST(FitOnScreen, KeepsMovesOrPinsEachSide) {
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
    PlaceOnScreen(&window, area.center());
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
}

}  // namespace
}  // namespace orvalis::app
