// OrvalisConfig's start-up, as its main() does it, up to the first showing.
#include <QApplication>
#include <QFont>

#include "program/ConfigErrorBox.h"
#include "discovery/Forms.h"
#include "StartupProbe.h"
#include "app/Translations.h"

int main(int argc, char** argv) {
    using namespace orvalis::config;
    QApplication app(argc, argv);
    orvalis::app::LoadQtTranslations();
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    QApplication::setQuitOnLastWindowClosed(false);
    Forms forms(ProgramState());
    orvalis::bench::ShownProbe probe(&forms.frmPrincipal);
    forms.frmPrincipal.show();
    return QApplication::exec();
}
