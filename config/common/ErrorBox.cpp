/*
 * Completes a message with its full stop, converts it to a QString and gives it to the observer
 * or, without one, to a modal box. The observer therefore sees exactly the text the box would
 * show.
 */
#include "ErrorBox.h"

#include <QMessageBox>

#include "Text1252.h"

namespace orvalis::config {

namespace {
ErrorBoxObserver& Observer() {
    static ErrorBoxObserver instance;
    return instance;
}
}  // namespace

std::string ErrorBoxText(const std::string& message) {
    // Compared unsigned, so a final accented letter such as 0xE3 also sorts after "." (0x2E).
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

void SetErrorBoxObserver(ErrorBoxObserver o) { Observer() = std::move(o); }

void ShowErrorBox(QWidget* parent, const std::string& message) {
    const QString caption = QString::fromUtf8(kApplicationTitle);
    const QString text = FromWindows1252(ErrorBoxText(message));
    if (Observer()) {
        Observer()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace orvalis::config
