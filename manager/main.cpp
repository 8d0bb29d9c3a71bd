// OrvalisManager: the operator's console for one board over TCP.
#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>

#include "CommandLine.h"
#include "platform/Memory.h"
#include "platform/Sockets.h"
#include "windows/ErrorBox.h"
#include "windows/untPrincipal.h"

namespace {

namespace platform = orvalis::manager::platform;

// A request to end the process (SIGTERM or SIGINT; on Windows a console's
// Ctrl+C, Ctrl+Break or close) closes the window as its close box would.
void CloseOnTerminationSignal(QWidget* window) {
    const platform::Handle requests = platform::WatchTerminationRequests();
    if (requests == platform::kNoHandle) return;
    auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        platform::DrainTerminationRequests();
        window->close();
    });
}

}  // namespace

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
    CloseOnTerminationSignal(&Form1);
    if (!options.logFile.isEmpty()) Form1.StartFileLog(options.logFile);
    Form1.show();
    return app.exec();
}
