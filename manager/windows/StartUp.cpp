#include "windows/StartUp.h"

#include <QApplication>
#include <QIcon>

#include "app/Translations.h"
#include "windows/ConsoleErrorBox.h"

namespace orvalis::manager {

void SetUpApplication() {
    app::LoadQtTranslations();
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("orvalis-manager"), QIcon(QStringLiteral(":/icons/orvalis-manager.png"))));
}

}  // namespace orvalis::manager
