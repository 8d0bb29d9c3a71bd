#pragma once
// What the tests of a window on the "windows" platform (under wine, on the
// display of scripts/wine-session or of scripts/wine-dpi) share: the DPI the
// run was started at (ORVALIS_TEST_DPI) and a picture of the window for a look
// (ORVALIS_TEST_SHOTS, a folder).

#include <QDir>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace orvalis::test {

// The window's screen runs at the DPI the run asked for (the registry's
// LogPixels of the prefix, or Qt's scale factor), so that its captions are
// measured at that DPI and not at 96.
inline void ExpectTheRunsDpi(const QWidget* window) {
    if (!qEnvironmentVariableIsSet("ORVALIS_TEST_DPI")) return;
    const int dpi = qEnvironmentVariableIntValue("ORVALIS_TEST_DPI");
    EXPECT_EQ(std::lround(window->devicePixelRatioF() * 96), dpi)
        << "screen " << window->screen()->name().toStdString() << " at " << window->devicePixelRatioF();
}

// Keeps a picture of `window` as NAME-DPI.png in ORVALIS_TEST_SHOTS.
inline void KeepAPicture(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVALIS_TEST_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    const QString dpi = QString::number(std::lround(window->devicePixelRatioF() * 96));
    EXPECT_TRUE(window->grab().save(folder + u'/' + name + u'-' + dpi + QStringLiteral(".png")));
}

}  // namespace orvalis::test
