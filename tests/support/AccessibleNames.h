#pragma once
// The controls of a window that screen readers and UI automation reach, for
// the tests that every one of them carries an accessible name.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orvalis::testsupport {

// Every widget of `window` that takes the focus, and every button, input and
// progress bar even where it does not (disabled and hidden ones too). A
// widget that hands its focus on to another is left out for that other, and
// so are the parts Qt builds inside a control (the editor of a list box or a
// number field, the scroll bars and headers of a list, a tab bar's arrows,
// a menu bar's overflow button):
// the control itself carries the name.
inline std::vector<QWidget*> ReachableControls(QWidget* window) {
    const auto insideAControl = [window](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
                qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p) ||
                qobject_cast<const QMenuBar*>(p))
                return true;
        return false;
    };
    std::vector<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QProgressBar*>(w);
        if ((w->focusPolicy() == Qt::NoFocus && !input) || w->focusProxy() || insideAControl(w)) continue;
        controls.push_back(w);
    }
    return controls;
}

// What a failure names: the object name, else the class and the parent's name.
inline std::string Describe(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    std::string d = w->metaObject()->className();
    if (const QWidget* p = w->parentWidget()) d += " in " + p->objectName().toStdString();
    return d;
}

// Every reachable control of `window` has a non-empty accessible name, and
// each control in `expected` is among them with exactly its name there.
inline void ExpectAccessibleNames(QWidget* window, const std::vector<std::pair<QWidget*, QString>>& expected) {
    const std::vector<QWidget*> controls = ReachableControls(window);
    for (const QWidget* w : controls) EXPECT_FALSE(w->accessibleName().isEmpty()) << Describe(w);
    for (const auto& [w, name] : expected) {
        ASSERT_NE(w, nullptr) << name.toStdString();
        EXPECT_NE(std::find(controls.begin(), controls.end(), w), controls.end()) << Describe(w);
        EXPECT_EQ(w->accessibleName(), name) << Describe(w);
    }
}

}  // namespace orvalis::testsupport
