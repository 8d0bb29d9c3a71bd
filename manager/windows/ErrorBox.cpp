#include "windows/ErrorBox.h"

#include "core/Errors.h"
#include "platform/Text1252.h"

#include <QMessageBox>

namespace orvalis::manager {

namespace {
ErrorBoxObserver& observer() {
    static ErrorBoxObserver installed;
    return installed;
}
} // namespace

ErrorBoxObserver setErrorBoxObserver(ErrorBoxObserver replacement) {
    return std::exchange(observer(), std::move(replacement));
}

void showErrorBox(QWidget* parent, const std::string& message) {
    const QString caption = QString::fromLatin1(kApplicationTitle);
    const QString text = fromWindows1252(withFullStop(message));
    if (observer()) {
        observer()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace orvalis::manager
