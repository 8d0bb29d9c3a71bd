// OrvalisManager: the operator's console for one board over TCP.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>

#include "platform/Memory.h"
#include "windows/ErrorBox.h"
#include "windows/untPrincipal.h"

namespace {

// SIGTERM and SIGINT close the window as its close box would.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

void closeOnTerminationSignal(QWidget* window) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char buffer[16];
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        window->close();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// The file named by "--log FILE" (or "--log=FILE"), if any: the traffic log
// is kept in it from the start.
QString logFileArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--log") && i + 1 < arguments.size()) return arguments[i + 1];
        if (arguments[i].startsWith(QLatin1String("--log="))) return arguments[i].mid(6);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    orvalis::manager::ReturnLargeBuffersToTheSystem();
    orvalis::manager::UseLargePagesForTheLog();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(orvalis::manager::kApplicationTitle));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orvalis-manager"),
                                                 QIcon(QStringLiteral(":/icons/orvalis-manager.png"))));
    orvalis::manager::TForm1 Form1;
    closeOnTerminationSignal(&Form1);
    if (const QString logFile = logFileArgument(QCoreApplication::arguments()); !logFile.isEmpty())
        Form1.startFileLog(logFile);
    Form1.show();
    return app.exec();
}
