// A window program's command line in the process: --help, -h and --version
// print and end with 0, a bad option or an argument ends with 2 and one line
// naming the program, Qt's own options are let through unshown, and the
// program's own options reach it. (The programs as processes, with their own
// texts: tests/e2e/CommandLineTest.cpp.)

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

#include "app/CommandLine.h"

namespace orvalis::app {
namespace {

// Checks how a command line is turned into a decision to run or to end with a status and a text.
// Make builds a parser with two sample options; the table feeds it argument lists and compares the
// four result fields, while the separate tests look at the full help text, at reading option
// values after Parse, and at a refusal raised by the program itself.
constexpr const char* kProgram = "Programa";
// Holds quotes and a letter outside ASCII, so the help test also shows that the text comes through
// unchanged as UTF-8.
constexpr const char* kDescription = "Does one thing \"bem\" on p\u00f3rt 1.";

// Each test gets a fresh parser, so no parsed state passes between tests. "log" names a value and
// therefore needs one; "quiet" is a plain flag.
CommandLine Make() {
    return CommandLine(
        kProgram, kDescription,
        {QCommandLineOption(QStringLiteral("log"), QStringLiteral("Keeps the log in FILE."), QStringLiteral("FILE")),
         QCommandLineOption(QStringLiteral("quiet"), QStringLiteral("Says less."))});
}

struct Row {
    const char* name;
    QStringList arguments;  // after the program's name
    bool run;
    int exitStatus;
    const char* output;  // pattern for all of the output
    const char* error;   // the whole error line
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Adjacent literals are joined by the compiler, so ORVALIS_VERSION has to be a string literal. The
// anchors demand that the version line is the whole output.
#define VERSION_LINE "^Programa " ORVALIS_VERSION "\n$"

// The rows fall into three kinds: a run leaves both texts empty, help and version print and end
// with 0, and a refusal prints nothing, ends with 2 and fills the error. "--help -x" shows that a
// bad option wins over help asked for earlier. Qt's options appear with one dash and with two,
// with the value apart or after an equals sign.
const Row kRows[] = {
    {"Nothing", {}, true, 0, "^$", ""},
    {"Help", {"--help"}, false, 0, "^Usage: Programa \\[options\\]\n", ""},
    {"ShortHelp", {"-h"}, false, 0, "^Usage: Programa \\[options\\]\n", ""},
    {"Version", {"--version"}, false, 0, VERSION_LINE, ""},
    {"VersionWithOwnOption", {"--quiet", "--version"}, false, 0, VERSION_LINE, ""},
    {"UnknownOption", {"--bogus"}, false, 2, "^$", "Programa: Unknown option 'bogus'. (see --help)"},
    {"UnknownOptionAfterHelp", {"--help", "-x"}, false, 2, "^$", "Programa: Unknown option 'x'. (see --help)"},
    {"Argument", {"192.168.0.10"}, false, 2, "^$", "Programa: unexpected argument '192.168.0.10' (see --help)"},
    {"OwnOptionWithoutValue", {"--log"}, false, 2, "^$", "Programa: Missing value after '--log'. (see --help)"},
    {"OwnOptions", {"--log", "f.txt", "--quiet"}, true, 0, "^$", ""},
    {"QtPlatform", {"-platform", "offscreen"}, true, 0, "^$", ""},
    {"QtPlatformDoubleDash", {"--platform=offscreen"}, true, 0, "^$", ""},
    {"QtStyleAndFlags", {"-style", "fusion", "-reverse", "-sync", "-nograb"}, true, 0, "^$", ""},
    {"QtGeometryAndTitle", {"-qwindowgeometry", "100x100+0+0", "-qwindowtitle", "t"}, true, 0, "^$", ""},
};

class CommandLineRows : public ::testing::TestWithParam<Row> {};

TEST_P(CommandLineRows, RunsOrEndsWithWhatItPrints) {
    const Row& row = GetParam();
    CommandLine line = Make();
    // The first argument is a path in small letters, yet the expected messages say "Programa": the
    // name comes from what the parser was built with, not from the command line.
    const CommandLineOptions options = line.Parse(QStringList{QStringLiteral("/usr/bin/programa")} + row.arguments);
    EXPECT_EQ(options.run, row.run);
    EXPECT_EQ(options.exitStatus, row.exitStatus);
    // The help patterns are anchored at the start alone, so these rows check just the usage line;
    // the full list has its own test below.
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(row.output)).match(options.output).hasMatch())
        << options.output.toStdString();
    EXPECT_EQ(options.error, QString::fromUtf8(row.error));
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpShowsTheProgramsOptionsAndHidesQts) {
    CommandLine line = Make();
    const QString help = line.Parse({QStringLiteral("programa"), QStringLiteral("--help")}).output;
    EXPECT_TRUE(help.contains(QString::fromUtf8(kDescription))) << help.toStdString();
    // " +" accepts any width of padding between the columns. The four lines must follow one
    // another directly and end the text, so an extra option between or after them makes the match
    // fail.
    const QRegularExpression options(
        QStringLiteral("\n  -h, --help +Shows this help and exits.\n"
                       "  --version +Shows the version and exits.\n"
                       "  --log <FILE> +Keeps the log in FILE.\n"
                       "  --quiet +Says less.\n$"));
    EXPECT_TRUE(options.match(help).hasMatch()) << help.toStdString();
    for (const char* qt : {"platform", "style", "reverse", "qwindowgeometry"})
        EXPECT_FALSE(help.contains(QString::fromLatin1(qt))) << qt;
}

TEST(CommandLine, TheProgramReadsItsOwnOptions) {
    CommandLine line = Make();
    // The values can be read once Parse has run; the assertion stops the test if it refused. The
    // arguments come as a list, so "a b.txt" is a single value despite its space.
    ASSERT_TRUE(line.Parse({QStringLiteral("programa"), QStringLiteral("--log"), QStringLiteral("a b.txt")}).run);
    EXPECT_TRUE(line.IsSet(QStringLiteral("log")));
    EXPECT_EQ(line.Value(QStringLiteral("log")), u"a b.txt"_qs);
    EXPECT_FALSE(line.IsSet(QStringLiteral("quiet")));
}

TEST(CommandLine, ARefusalOfTheProgramsOwnNamesItAndEndsWithTwo) {
    // Refuse is called without a Parse before it and gives the same kind of result as a refused
    // command line: status 2, no output, and the message between the program's name and the hint
    // to --help.
    const CommandLineOptions refused = Make().Refuse(QStringLiteral("--log needs a file name"));
    EXPECT_FALSE(refused.run);
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_TRUE(refused.output.isEmpty());
    EXPECT_EQ(refused.error, u"Programa: --log needs a file name (see --help)"_qs);
}

}  // namespace
}  // namespace orvalis::app
