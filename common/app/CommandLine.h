#pragma once
// The command line of a window program, read before any window or socket
// exists (so that --help works without a display and sends nothing):
// --help (-h), --version, the program's own options, and Qt's own options
// (-platform, -style, ...) let through, not shown in the help, for
// QApplication to take. Each program gives its name, its help paragraph and
// its own options, and refuses values of its own with Refuse.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvalis::app {

struct CommandLineOptions {
    // Run: start the program. Otherwise the program ends at once with
    // exitStatus, after printing output (help or version) on standard output
    // or error (one line) on standard error.
    bool run = true;
    int exitStatus = 0;
    QString output;
    QString error;
};

class CommandLine {
public:
    // program: the name in the help, the version line and every error;
    // description: the help's paragraph, UTF-8; options: the program's own,
    // shown in the help after --version.
    CommandLine(const char* program, const char* description, const QList<QCommandLineOption>& options = {});

    // arguments: the whole command line, the program's name first. A bad
    // option or an argument is refused before --help is looked at.
    CommandLineOptions Parse(const QStringList& arguments);

    // After a Parse that lets the program run: its own options.
    bool IsSet(const QString& option) const;
    QString Value(const QString& option) const;

    // A value of the program's own that it refuses: one line
    // "<program>: <message> (see --help)", exit status 2.
    CommandLineOptions Refuse(const QString& message) const;

private:
    QString program_;
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
};

// main()'s arguments as Parse takes them.
QStringList Arguments(int argc, char** argv);

// Prints what the options ask for: output on standard output, error (one
// line) on standard error.
void Print(const CommandLineOptions& options);

}  // namespace orvalis::app
