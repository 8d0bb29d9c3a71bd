// OrvalisManager: the operator's console for one board over TCP.
#include "windows/ErrorBox.h"
#include "windows/untPrincipal.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(orvalis::manager::kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(orvalis::manager::kApplicationTitle));
    orvalis::manager::TForm1 Form1;
    Form1.show();
    return app.exec();
}
