// Grabs the configuration dialog's two pages for a decoded board, in server
// and in client mode: settings_screenshots OUTPUT_DIR.
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "Boards.h"
#include "discovery/Forms.h"
#include "app/Questions.h"
#include "protocol/UdpEndpoints.h"
#include "settings/untConfiguracoes.h"

// Runs one dialog through two passes over the same state, once per operation mode, and saves four
// PNG files. Each pass feeds the reply in again, overwrites the mode in record 1 and only then
// opens the dialog, closing it before the next.
int main(int argc, char** argv) {
    using namespace orvalis::config;
    QApplication app(argc, argv);
    SetUpApplication();  // the program's own, its face included
    // Without an argument the pictures go to the current directory; a directory given must already
    // exist, as nothing here creates it.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    orvalis::app::SetResponder([](const orvalis::app::Question& q) {
        qWarning("box: %s", qPrintable(q.text));
        return orvalis::app::Answer{};
    });
    DeviceState state;
    BroadcastSender sender{"127.0.0.1", 9};
    TfrmConfiguracoes dialog(state, sender);
    for (const char* mode : {"0", "1"}) {
        testsupport::Discover(state, 1, testsupport::ReplyA());
        state.Equipamentos[1].OpeMod = mode;
        dialog.Abrir();
        for (int page = 0; page < 2; ++page) {
            dialog.pgc1->setCurrentIndex(page);
            // Lets events queued by the page switch run before the grab.
            app.processEvents();
            // Mode "1" with page 1 gives config-client-outros.png.
            const QString name = QStringLiteral("config-%1-%2.png")
                                     .arg(mode[0] == '0' ? QStringLiteral("server") : QStringLiteral("client"))
                                     .arg(page == 0 ? QStringLiteral("ethernet") : QStringLiteral("outros"));
            dialog.grab().save(out.filePath(name));
        }
        dialog.Fechar();
    }
    return 0;
}
