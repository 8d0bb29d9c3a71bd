// The console window as Windows draws it: on the "windows" platform under
// wine, at the DPI the run was started at (96, 120 and 144), with the face
// the program really gets there. Every caption fits its control and every
// control is within reach on the screen of the run.
#include "../../support/CaptionsFit.h"
#include "../../support/OnWindows.h"
#include "../../support/WithinReach.h"
#include "windows/untPrincipal.h"

#include <QFontInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <set>

namespace orvalis::manager {
namespace {

class ConsoleOnWindows : public ::testing::Test {
protected:
    void SetUp() override {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    TForm1 form;
};

TEST_F(ConsoleOnWindows, RunsAtTheScreensDpi) { test::ExpectTheRunsDpi(&form); }

// The window's text and the title's in outline faces (a bitmap face draws
// greyed, cut captions), named in the output for the record.
TEST_F(ConsoleOnWindows, DrawsInOutlineFaces) {
    std::set<QString> faces;
    for (QWidget* w : form.findChildren<QWidget*>()) faces.insert(QFontInfo(w->font()).family());
    for (const QString& face : faces) std::cout << "face: " << face.toStdString() << "\n";
    test::ExpectOutlineFace(&form);
    for (QWidget* w : form.findChildren<QWidget*>()) test::ExpectOutlineFace(w);
}

TEST_F(ConsoleOnWindows, EveryCaptionFitsItsControl) {
    test::ExpectCaptionsFit(&form);
    test::KeepAPicture(&form, QStringLiteral("console"));
}

TEST_F(ConsoleOnWindows, EveryControlWithinReach) { test::ExpectEveryControlWithinReach(&form, QSize(784, 602)); }

}  // namespace
}  // namespace orvalis::manager
