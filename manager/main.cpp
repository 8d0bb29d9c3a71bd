// OrvalisManager: the operator's console for one board over TCP.
#include <QApplication>

#include "app/CommandLine.h"
#include "app/Termination.h"
#include "platform/LogBlocks.h"
#include "system/Memory.h"
#include "text/HostPort.h"
#include "windows/ConsoleErrorBox.h"
#include "windows/StartUp.h"
#include "windows/untPrincipal.h"

namespace {

namespace app = orvalis::app;

const char* const kDescription =
    "The operator's console for one Orvalis board over TCP. \"Abrir\" connects to the\n"
    "address and port typed in the window (2051 by default), the buttons send the\n"
    "board's command lines, and every byte sent and received is logged.\n"
    "\"Aguardar conex\u00e3o da placa\u2026\" in the log's menu waits instead for a board\n"
    "in client mode to connect. It connects to nothing by itself and sends no\n"
    "broadcast.";

// The console's command line: the common options; --log FILE, the traffic
// log kept in FILE from the start; --reconnect, opening again by itself;
// --connect HOST[:PORT], an open at start; --listen [ADDRESS:]PORT, a wait
// for a board at start; --submac PREFIX, the SUB MAC field; --log-limit MIB,
// the most of the log the window holds.
struct ConsoleOptions {
    app::CommandLineOptions line;
    QString logFile;
    bool reconnect = false;
    QString host;
    QString port;    // empty: the port field's own
    QString listen;  // [ADDRESS:]PORT: a wait for the board at start
    QString submac;
    QString name;  // the board's, for the log
    std::uint64_t logLimit = orvalis::manager::LogLimit::kDefaultMiB;
};

// HOST or HOST:PORT; false when a part is empty.
bool SplitBoard(const QString& value, QString& host, QString& port) {
    const orvalis::text::HostPort split = orvalis::text::SplitHostPort(value.toStdString());
    host = QString::fromStdString(split.host);
    port = QString::fromStdString(split.port.value_or(std::string()));
    return split.Complete();
}

ConsoleOptions ReadCommandLine(int argc, char** argv) {
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Keeps the traffic log in FILE from the start, as the log's menu entry "
                                                "\"Gravar em arquivo\u2026\" does (new lines are appended)."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption reconnect(
        QStringLiteral("reconnect"),
        QStringLiteral("Opens the connection again by itself after it ends or an attempt fails, after 1, 2, 4 ... up "
                       "to 30 s, as the log's menu entry \"Reconectar automaticamente\" does; \"Fechar\" stops it."));
    const QCommandLineOption connectAtStart(
        QStringLiteral("connect"),
        QStringLiteral("Fills the address (and the port) with HOST[:PORT] and presses \"Abrir\" at start."),
        QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption logLimit(
        QStringLiteral("log-limit"),
        QStringLiteral("Keeps at most MIB mebibytes of log in the window (%1 by default): beyond it the oldest entries "
                       "leave the window first, which the log says once; the file log keeps everything.")
            .arg(orvalis::manager::LogLimit::kDefaultMiB),
        QStringLiteral("MIB"));
    const QCommandLineOption listen(
        QStringLiteral("listen"),
        QStringLiteral("Waits at start for a board in client mode to connect to PORT (on ADDRESS only, when given), as "
                       "the log's menu entry \"Aguardar conex\u00e3o da placa\u2026\" does; \"Fechar\" stops it."),
        QStringLiteral("[ADDRESS:]PORT"));
    const QCommandLineOption submac(QStringLiteral("submac"),
                                    QStringLiteral("Fills \"SUB MAC Address\" with PREFIX (the last three octets of "
                                                   "the board's MAC address, six hexadecimal digits)."),
                                    QStringLiteral("PREFIX"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("Starts the log with the board's NAME (OrvalisConfig gives the "
                                                 "name its address book keeps)."),
                                  QStringLiteral("NAME"));
    app::CommandLine commandLine("OrvalisManager", kDescription,
                                 {log, reconnect, connectAtStart, listen, submac, name, logLimit});
    ConsoleOptions options{commandLine.Parse(app::Arguments(argc, argv)), {}, false, {}, {}, {}, {}, {}};
    if (options.line.run && commandLine.IsSet(QStringLiteral("log"))) {
        options.logFile = commandLine.Value(QStringLiteral("log"));
        if (options.logFile.isEmpty()) options.line = commandLine.Refuse(QStringLiteral("--log needs a file name"));
    }
    if (options.line.run) options.reconnect = commandLine.IsSet(QStringLiteral("reconnect"));
    if (options.line.run && commandLine.IsSet(QStringLiteral("connect")) &&
        !SplitBoard(commandLine.Value(QStringLiteral("connect")), options.host, options.port))
        options.line = commandLine.Refuse(QStringLiteral("--connect needs HOST or HOST:PORT"));
    if (options.line.run && commandLine.IsSet(QStringLiteral("log-limit"))) {
        bool number = false;
        options.logLimit = commandLine.Value(QStringLiteral("log-limit")).toULongLong(&number);
        if (!number || options.logLimit == 0 || options.logLimit > (std::uint64_t(1) << 32))
            options.line = commandLine.Refuse(QStringLiteral("--log-limit needs a number of mebibytes, 1 or more"));
    }
    if (options.line.run && commandLine.IsSet(QStringLiteral("listen"))) {
        options.listen = commandLine.Value(QStringLiteral("listen"));
        if (options.listen.isEmpty()) options.line = commandLine.Refuse(QStringLiteral("--listen needs a PORT"));
        if (!options.host.isEmpty())
            options.line = commandLine.Refuse(QStringLiteral("--connect and --listen exclude each other"));
    }
    if (options.line.run && commandLine.IsSet(QStringLiteral("name")))
        options.name = commandLine.Value(QStringLiteral("name"));
    if (options.line.run && commandLine.IsSet(QStringLiteral("submac"))) {
        options.submac = commandLine.Value(QStringLiteral("submac"));
        if (options.submac.isEmpty()) options.line = commandLine.Refuse(QStringLiteral("--submac needs a PREFIX"));
    }
    app::Print(options.line);
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any window or socket: --help works without a display and connects nowhere.
    const ConsoleOptions options = ReadCommandLine(argc, argv);
    if (!options.line.run) return options.line.exitStatus;
    orvalis::system::ReturnLargeBuffersToTheSystem();
    orvalis::manager::UseLargePagesForTheLog();
    QApplication app(argc, argv);
    orvalis::manager::SetUpApplication();
    orvalis::manager::TForm1 Form1;
    orvalis::app::CloseOnTerminationRequest(&Form1);
    if (!options.logFile.isEmpty()) Form1.StartFileLog(options.logFile);
    Form1.SetReconnect(options.reconnect);
    Form1.SetLogLimit(options.logLimit);
    if (!options.submac.isEmpty()) Form1.SetSubMac(options.submac);
    if (!options.name.isEmpty()) Form1.ShowBoardName(options.name);
    Form1.show();
    if (!options.host.isEmpty()) Form1.OpenAtStart(options.host, options.port);
    if (!options.listen.isEmpty()) Form1.ListenAtStart(options.listen);
    return orvalis::app::ExecUnlessTerminated(&Form1);
}
