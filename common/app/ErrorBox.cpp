#include "app/ErrorBox.h"

#include <utility>

#include <QMessageBox>

#include "app/Termination.h"
#include "app/Text1252.h"
#include "text/FullStop.h"

namespace orvalis::app {

namespace {
ErrorBoxObserver& Observer() {
    static ErrorBoxObserver installed;
    return installed;
}
}  // namespace

ErrorBoxObserver SetErrorBoxObserver(ErrorBoxObserver replacement) {
    return std::exchange(Observer(), std::move(replacement));
}

void ShowErrorBox(QWidget* parent, const QString& title, const std::string& message) {
    const QString text = FromWindows1252(text::WithFullStop(message));
    if (Observer()) {
        Observer()(title, text);
        return;
    }
    // Once the program is to end, no box waits for a click.
    if (TerminationRequested()) return;
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace orvalis::app
