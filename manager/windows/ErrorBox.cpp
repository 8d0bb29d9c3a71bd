/*
 * Shows an error message in a modal box, or hands caption and text to the installed observer
 * instead. Both get the same text: the full stop is added to the bytes, which are then decoded.
 */
#include "windows/ErrorBox.h"

#include "core/Errors.h"
#include "platform/Text1252.h"

#include <QMessageBox>

namespace orvalis::manager {

namespace {
ErrorBoxObserver& Observer() {
    static ErrorBoxObserver installed;
    return installed;
}
} // namespace

ErrorBoxObserver SetErrorBoxObserver(ErrorBoxObserver replacement) {
    return std::exchange(Observer(), std::move(replacement));
}

void ShowErrorBox(QWidget* parent, const std::string& message) {
    const QString caption = QString::fromLatin1(kApplicationTitle);
    const QString text = FromWindows1252(WithFullStop(message));
    if (Observer()) {
        Observer()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    // Without this Qt guesses the format, and a message holding tags could be rendered as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace orvalis::manager
