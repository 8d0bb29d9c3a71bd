// A window that counts the closes it is given, for the termination bridge's
// tests.
#pragma once

#include <QCloseEvent>
#include <QWidget>

namespace orvalis::app::testsupport {

class CountingWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        QWidget::closeEvent(event);
    }
};

}  // namespace orvalis::app::testsupport
