/*
 * Turns an 8-bit message into a closed sentence, decodes it and hands it with the caption either
 * to the installed observer or to a modal box.
 */
#include "ErrorBox.h"

#include <QMessageBox>
#include <QStringDecoder>
#include <QStringEncoder>

namespace orvalis::config {

namespace {
ErrorBoxObserver& observer() {
    static ErrorBoxObserver instance;
    return instance;
}
}  // namespace

std::string ErrorBoxText(const std::string& message) {
    // Compared as unsigned, because where char is signed an accented last letter such as 0xE9
    // would be negative and get no stop. "Failed" becomes "Failed.", but "Failed!" stays, since
    // "!" sorts before ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

void SetErrorBoxObserver(ErrorBoxObserver o) { observer() = std::move(o); }

void ShowErrorBox(QWidget* parent, const std::string& message) {
    const QString caption = QString::fromUtf8(kApplicationTitle);
    const QString text = FromWindows1252(ErrorBoxText(message));
    if (observer()) {
        observer()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    // Otherwise Qt would guess the format and could render a message that looks like markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString FromWindows1252(const std::string& bytes) {
    QStringDecoder decode("windows-1252");
    return decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToWindows1252(const QString& text) {
    QStringEncoder encode("windows-1252");
    const QByteArray bytes = encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace orvalis::config
