// The console's title "Socket TCP Client" as drawn, with its window active
// and with another window in front: it keeps its colour, and stays readable
// against the panel, in both states.
#include "windows/untPrincipal.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvalis::manager {
namespace {

// How many pixels of the label's picture are its text's colour.
int PixelsOf(QLabel* label, const QColor& colour) {
    const QImage picture = label->grab().toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).rgb() == colour.rgb()) ++count;
    return count;
}

TEST(ConsoleTitle, KeepsItsColourWhenTheWindowIsInactive) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* title = form.findChild<QLabel*>(QStringLiteral("lbl7"));
    ASSERT_NE(title, nullptr);
    const QColor active = title->palette().color(QPalette::Active, title->foregroundRole());
    const int drawnActive = PixelsOf(title, active);
    EXPECT_GT(drawnActive, 20) << "the title in " << active.name().toStdString();

    QWidget other;
    other.setWindowTitle(QStringLiteral("outra janela"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(form.isActiveWindow());
    const QPalette& palette = title->palette();
    EXPECT_EQ(palette.color(QPalette::Inactive, title->foregroundRole()).rgb(), active.rgb());
    EXPECT_NE(palette.color(QPalette::Inactive, title->foregroundRole()).rgb(),
              palette.color(QPalette::Inactive, title->backgroundRole()).rgb())
        << "the title in the panel's colour";
    EXPECT_EQ(PixelsOf(title, active), drawnActive) << "drawn alike in both states";
}

}  // namespace
}  // namespace orvalis::manager
