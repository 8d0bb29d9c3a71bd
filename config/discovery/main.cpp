// OrvalisConfig: finds the boards on the segment and edits their settings.

#include <QApplication>
#include <QFont>
#include <QIcon>

#include "CommandLine.h"
#include "ErrorBox.h"
#include "Programa.h"
#include "app/Termination.h"

int main(int argc, char** argv) {
    using namespace orvalis::config;
    if (const auto options = ReadCommandLine(argc, argv); !options.run) return options.exitStatus;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orvalis-config"),
                                                 QIcon(QStringLiteral(":/icons/orvalis-config.png"))));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    // Closing the main window ends the program, whatever the dialogs show.
    QApplication::setQuitOnLastWindowClosed(false);

    Programa programa(ProgramState());
    QObject::connect(&programa.frmPrincipal, &TfrmPrincipal::Closed, &app, &QApplication::quit);
    // A request to end the process closes the main window, so the endpoints
    // are closed properly.
    orvalis::app::CloseOnTerminationRequest(&programa.frmPrincipal);

    programa.frmPrincipal.show();
    return QApplication::exec();
}
