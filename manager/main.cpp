// OrvalisManager: the operator's console for one board over TCP.
#include <QApplication>
#include <QIcon>

#include "CommandLine.h"
#include "app/Termination.h"
#include "platform/Memory.h"
#include "windows/ErrorBox.h"
#include "windows/untPrincipal.h"

int main(int argc, char** argv) {
    const auto options = orvalis::manager::ReadCommandLine(argc, argv);
    if (!options.run) return options.exitStatus;
    orvalis::manager::ReturnLargeBuffersToTheSystem();
    orvalis::manager::UseLargePagesForTheLog();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(orvalis::manager::kApplicationTitle));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orvalis-manager"),
                                                 QIcon(QStringLiteral(":/icons/orvalis-manager.png"))));
    orvalis::manager::TForm1 Form1;
    orvalis::app::CloseOnTerminationRequest(&Form1);
    if (!options.logFile.isEmpty()) Form1.StartFileLog(options.logFile);
    Form1.show();
    return app.exec();
}
