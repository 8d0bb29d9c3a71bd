#include "app/CommandLine.h"

#include <cstdio>

#include "system/Console.h"

namespace orvalis::app {

namespace {

// Options of QApplication and its platform plugins, taken by QApplication
// itself: accepted here so that they keep working, not shown in the help.
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"widgetcount", false},    {"nograb", false},
    {"dograb", false},         {"sync", false},
};

}  // namespace

CommandLine::CommandLine(const char* program, const char* description, const QList<QCommandLineOption>& options)
    : program_(QString::fromLatin1(program)),
      help_({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help and exits.")),
      version_(QStringLiteral("version"), QStringLiteral("Shows the version and exits.")) {
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setApplicationDescription(QString::fromUtf8(description));
    parser_.addOption(help_);
    parser_.addOption(version_);
    for (const QCommandLineOption& option : options) parser_.addOption(option);
    for (const auto& q : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(q.name));
        if (q.takesValue) option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
}

CommandLineOptions CommandLine::Parse(const QStringList& arguments) {
    if (!parser_.parse(arguments)) return {false, 2, {}, program_ + ": " + parser_.errorText() + " (see --help)"};
    if (!parser_.positionalArguments().isEmpty())
        return {false,
                2,
                {},
                program_ + ": unexpected argument '" + parser_.positionalArguments().front() + "' (see --help)"};
    if (parser_.isSet(help_)) {
        // The usage line names the program, not the path it was started by
        // (Qt's line says "<executable_name>" before the application object
        // exists, and its first argument once it does).
        QString text = parser_.helpText();
        text.replace(0, text.indexOf(u'\n'), QStringLiteral("Usage: ") + program_ + QStringLiteral(" [options]"));
        return {false, 0, text, {}};
    }
    if (parser_.isSet(version_)) return {false, 0, program_ + " " + QStringLiteral(ORVALIS_VERSION) + "\n", {}};
    return {};
}

bool CommandLine::IsSet(const QString& option) const { return parser_.isSet(option); }

QString CommandLine::Value(const QString& option) const { return parser_.value(option); }

CommandLineOptions CommandLine::Refuse(const QString& message) const {
    return {false, 2, {}, program_ + ": " + message + " (see --help)"};
}

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void Print(const CommandLineOptions& options) {
    using system::StandardStream;
    if (options.output.isEmpty() && options.error.isEmpty()) return;
    system::UseParentConsole();
    // Windows' console takes the texts as UTF-16; a file, a pipe or a POSIX
    // terminal the bytes of the local encoding.
    if (!options.output.isEmpty() &&
        !(system::IsUtf16Console(StandardStream::Output) &&
          system::WriteUtf16Console(StandardStream::Output, options.output.toStdU16String())))
        std::fputs(options.output.toLocal8Bit().constData(), stdout);
    if (!options.error.isEmpty() &&
        !(system::IsUtf16Console(StandardStream::Error) &&
          system::WriteUtf16Console(StandardStream::Error, (options.error + "\n").toStdU16String())))
        std::fprintf(stderr, "%s\n", options.error.toLocal8Bit().constData());
    std::fflush(stdout);
    std::fflush(stderr);
}

}  // namespace orvalis::app
