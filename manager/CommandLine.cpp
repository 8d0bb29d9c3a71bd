/*
 * Turns the arguments into one decision: run the program, or end with a status and a text to
 * print. ReadCommandLine converts argv, passes it to ParseCommandLine and prints what comes back,
 * while ParseCommandLine only fills the result. The first matching case decides: a parse error,
 * then a stray argument, then help, version and the log file.
 */
#include "CommandLine.h"

#include <cstdio>

#include <QCommandLineParser>

namespace orvalis::manager {

namespace {

constexpr const char* kProgram = "OrvalisManager";

const char* const kDescription =
    "The operator's console for one Orvalis board over TCP. \"Abrir\" connects to the address\n"
    "and port typed in the window (2051 by default), the buttons send the board's command\n"
    "lines, and every byte sent and received is logged. It connects to nothing by itself and\n"
    "sends no broadcast.";

// Options of QApplication and its platform plugins, taken by QApplication
// itself: accepted here so that they keep working, not shown in the help.
struct QtOption {
    // Without leading dashes, as QCommandLineOption expects it.
    const char* name;
    // Must be true for an option followed by a value: otherwise "offscreen" in "-platform
    // offscreen" would count as a stray argument and stop the program.
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},  {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"display", true},   {"geometry", true},   {"style", true},     {"stylesheet", true},
    {"qmljsdebugger", true}, {"reverse", false}, {"widgetcount", false}, {"nograb", false},
    {"dograb", false},   {"sync", false},
};

}  // namespace

CommandLineOptions ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Reads "-platform" as one long name; by default it would be split into the short options p,
    // l, a and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    const QCommandLineOption help({"h", "help"}, "Shows this help and exits.");
    const QCommandLineOption version("version", "Shows the version and exits.");
    const QCommandLineOption log("log", "Keeps the traffic log in FILE from the start, as the log's menu entry "
                                        "\"Gravar em arquivo…\" does (new lines are appended).",
                                 "FILE");
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(log);
    for (const auto& q : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(q.name));
        // A value name is what makes the parser consume a value; the text itself is not used, as
        // these options are hidden.
        if (q.takesValue) option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // Starts with run true, so a command line with no options, or only Qt's, falls through every
    // case and starts the program.
    CommandLineOptions options;
    // parse() reports a failure by returning false, where process() would print and exit by
    // itself. Fields below are in the order run, exitStatus, output, error, logFile.
    if (!parser.parse(arguments)) {
        options = {false, 2, {}, QString::fromLatin1(kProgram) + ": " + parser.errorText() + " (see --help)", {}};
    } else if (!parser.positionalArguments().isEmpty()) {
        options = {false, 2, {},
                   QString::fromLatin1(kProgram) + ": unexpected argument '" + parser.positionalArguments().front() +
                       "' (see --help)", {}};
    } else if (parser.isSet(help)) {
        QString text = parser.helpText();
        // With no QCoreApplication yet, helpText() puts this placeholder where the program's name
        // belongs.
        text.replace(QStringLiteral("<executable_name>"), QString::fromLatin1(kProgram));
        options = {false, 0, text, {}, {}};
    } else if (parser.isSet(version)) {
        // ORVALIS_VERSION has to be a string literal, since QStringLiteral works on nothing else.
        options = {false, 0, QString::fromLatin1(kProgram) + " " + QStringLiteral(ORVALIS_VERSION) + "\n", {}, {}};
    } else if (parser.isSet(log)) {
        options.logFile = parser.value(log);
        // "--log=" parses without error and gives an empty value, so it is refused here; a bare
        // "--log" at the end already failed in parse().
        if (options.logFile.isEmpty())
            options = {false, 2, {}, QString::fromLatin1(kProgram) + ": --log needs a file name (see --help)", {}};
    }
    return options;
}

CommandLineOptions ReadCommandLine(int argc, char** argv) {
    QStringList arguments;
    // argv is in the locale's encoding, so file names with accents need this conversion.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineOptions options = ParseCommandLine(arguments);
    if (!options.output.isEmpty()) std::fputs(options.output.toLocal8Bit().constData(), stdout);
    // Goes through "%s" because the message may quote an argument that holds a percent sign.
    if (!options.error.isEmpty()) std::fprintf(stderr, "%s\n", options.error.toLocal8Bit().constData());
    return options;
}

}  // namespace orvalis::manager
