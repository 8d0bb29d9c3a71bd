// OrvalisConfig: finds the boards on the segment and edits their settings.

#include <QApplication>

#include "program/ConfigErrorBox.h"
#include "discovery/Forms.h"
#include "discovery/SingleStart.h"
#include "protocol/WireTrace.h"
#include "app/CommandLine.h"
#include "app/Termination.h"

namespace {

const char* const kDescription =
    "Finds the Orvalis boards on the local network segment and edits their network\n"
    "settings. At start and at each \"Atualizar\" it broadcasts a discovery request to\n"
    "UDP port 49400 (255.255.255.255) and lists the boards that answer on UDP port\n"
    "49401; \"Enviar\", \"Re-iniciar\" and \"Padr\u00e3o\" broadcast a board's new settings,\n"
    "a restart order or a return to factory settings to port 49400.";

}  // namespace

int main(int argc, char** argv) {
    using namespace orvalis::config;
    // Before any window or socket: --help works without a display and sends nothing.
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral("Writes every datagram sent and received to FILE (appended), one line "
                       "each: local time to the millisecond, direction, adapter, address "
                       "and port, length and the bytes in hex."),
        QStringLiteral("FILE"));
    orvalis::app::CommandLine commandLine("OrvalisConfig", kDescription, {trace});
    auto options = commandLine.Parse(orvalis::app::Arguments(argc, argv));
    if (options.run && commandLine.IsSet(QStringLiteral("trace"))) {
        QString error;
        const QString file = commandLine.Value(QStringLiteral("trace"));
        if (file.isEmpty())
            options = commandLine.Refuse(QStringLiteral("--trace needs a file name"));
        else if (!WireTrace::Program().Open(file, error))
            options = commandLine.Refuse("cannot write " + file + ": " + error);
    }
    orvalis::app::Print(options);
    if (!options.run) return options.exitStatus;
    QApplication app(argc, argv);
    // A second start by the same user brings the first to the front and
    // ends, before it opens any socket.
    SingleStart single;
    if (!single.Claim() && single.AskFirstToFront()) return 0;
    // Closing the main window ends the program, whatever the dialogs show.
    SetUpApplication();

    Forms forms(ProgramState());
    QObject::connect(&forms.frmPrincipal, &TfrmPrincipal::Closed, &app, &QApplication::quit);
    // A request to end the process closes the main window, so the endpoints
    // are closed properly.
    orvalis::app::CloseOnTerminationRequest(&forms.frmPrincipal);

    single.WatchRequests([&forms] { forms.frmPrincipal.BringToFront(); });
    forms.frmPrincipal.show();
    return orvalis::app::ExecUnlessTerminated(&forms.frmPrincipal);
}
