#pragma once
// Where the command line meets files and the standard streams: every input
// file (or standard input, "-") is read here, and the standard streams are
// set up and checked here. Files are named by UTF-8 text (the arguments are
// UTF-8): on Windows they open through the wide path, so that
// C:\Users\João\frota.csv opens; elsewhere the bytes are the name.

#include <cstddef>
#include <filesystem>
#include <string>

#include <QStringList>

namespace orvalis::cli {

// The most an input (a CSV file, the lines for send) may hold: 16 MiB.
inline constexpr std::size_t kMaxInputBytes = std::size_t(16) << 20;

// The path of a file named by UTF-8 text.
std::filesystem::path FilePath(const std::string& utf8);

// The whole content of the file at path, or of standard input for "-".
// Throws UsageError naming it when it cannot be read or holds more than
// kMaxInputBytes.
std::string ReadInput(const std::string& path);

// Runs the command line on standard output and standard error (as UTF-16
// into Windows' console, as bytes when redirected). A write to standard
// output that failed (a full disk, a reader that went away) is
// reported on standard error and makes a success exit status 1.
int RunOnStandardStreams(const QStringList& arguments);

}  // namespace orvalis::cli
