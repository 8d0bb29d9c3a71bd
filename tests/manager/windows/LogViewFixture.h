#pragma once
// The traffic log's view on its own in a window, on the offscreen platform,
// with the console's font, as its tests open it.
#include "core/TrafficLog.h"
#include "windows/LogView.h"
#include "windows/untPrincipal.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvalis::manager::testsupport {

class LogViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setFont(TForm1().font());  // the console's font
        window.resize(800, 260);
        view = new LogView(log, &window);
        view->setGeometry(1, 1, 782, 108);
        view->setAccessibleName(QStringLiteral("Registro de tráfego"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void Append(const std::vector<std::string>& entries) {
        for (const std::string& e : entries) log.Append(e);
    }
    // Waits until the view has caught up with the log and painted.
    void Settle() {
        QTest::qWait(0);
        // Either condition will do; the checks that follow say what is wrong if neither comes.
        static_cast<void>(
            QTest::qWaitFor([&] { return view->EntriesShown() == log.EntryCount() || !view->AtEnd(); }, 1000));
        view->viewport()->repaint();
    }
    QAccessibleTextInterface* Text() const {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        return a ? a->textInterface() : nullptr;
    }
    // A point on the row of `line` (counted from the top of the view) after
    // the first `chars` characters of `text`.
    QPoint At(int row, const QString& before) const {
        const QFontMetricsF m(view->font());
        return QPoint(static_cast<int>(4 + m.horizontalAdvance(before)) + 1, 4 + row * 12 + 6);
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    }

    QWidget window;
    TrafficLog log;
    LogView* view = nullptr;
};

}  // namespace orvalis::manager::testsupport
