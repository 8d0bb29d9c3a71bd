#include "windows/StartUp.h"

#include <QApplication>

#include "app/Translations.h"
#include "app/WindowIcon.h"
#include "windows/ConsoleErrorBox.h"

namespace orvalis::manager {

void SetUpApplication() {
    app::LoadQtTranslations();
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    app::SetWindowIconAfterStart(QStringLiteral("orvalis-manager"), QStringLiteral(":/icons/orvalis-manager.png"));
}

}  // namespace orvalis::manager
