// OrvalisConfig: finds the boards on the segment and edits their settings.

#include <QApplication>
#include <QFont>

#include "ErrorBox.h"
#include "Tparametros.h"
#include "untAguarde.h"
#include "untConfiguracoes.h"
#include "untPrincipal.h"

int main(int argc, char** argv) {
    using namespace orvalis::config;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    // Closing the main window ends the program, whatever the dialogs show.
    QApplication::setQuitOnLastWindowClosed(false);

    DeviceState& state = ProgramState();
    TfrmPrincipal frmPrincipal(state);
    TfrmAguarde frmAguarde(&frmPrincipal);
    TfrmConfiguracoes frmConfiguracoes(state, frmPrincipal.IdUDPClient1());
    frmPrincipal.SetAguarde(&frmAguarde);
    frmPrincipal.SetAbrirConfiguracoes([&frmConfiguracoes] { frmConfiguracoes.Abrir(); });
    QObject::connect(&frmPrincipal, &TfrmPrincipal::closed, &app, &QApplication::quit);

    frmPrincipal.show();
    return QApplication::exec();
}
