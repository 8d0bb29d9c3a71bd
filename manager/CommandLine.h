#pragma once
// OrvalisManager's command line, read before any window or socket exists (so
// that --help works without a display and sends nothing). Qt's own options
// (-platform, -style, ...) are let through for QApplication to take.
//
// Adding an option: one QCommandLineOption in CommandLine.cpp's table, one
// field below, and the line that fills it.

#include <QString>
#include <QStringList>

namespace orvalis::manager {

struct CommandLineOptions {
    // Run: start the program. Otherwise the program ends at once with
    // exitStatus, after printing output (help or version) on standard output
    // or error (one line) on standard error.
    bool run = true;
    int exitStatus = 0;
    QString output;
    QString error;
    // --log FILE: the traffic log is kept in FILE from the start.
    QString logFile;
};

// arguments: the whole command line, the program's name first.
CommandLineOptions ParseCommandLine(const QStringList& arguments);

// Parses argv and prints what the options ask for; main() ends with
// exitStatus unless run is true.
CommandLineOptions ReadCommandLine(int argc, char** argv);

}  // namespace orvalis::manager
