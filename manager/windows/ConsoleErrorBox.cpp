/*
 * Forwards a message to app::ShowErrorBox with the console's application title as its caption.
 */
#include "windows/ConsoleErrorBox.h"

#include "app/ErrorBox.h"

#include <QString>

namespace orvalis::manager {

void ShowErrorBox(QWidget* parent, const std::string& message) {
    app::ShowErrorBox(parent, QString::fromLatin1(kApplicationTitle), message);
}

}  // namespace orvalis::manager
