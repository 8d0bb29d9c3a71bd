#pragma once
// Writes to a pipe whose reader has gone fail with an error the program can
// report, instead of ending the process (POSIX's SIGPIPE; nothing to do on
// Windows).

namespace orvalis::system {

void ReportBrokenPipes();

// Whether standard output is a pipe whose reader has gone, told without
// writing (for a program that may have nothing to write for a long time);
// false where only a write can tell (Windows).
bool StandardOutputReaderGone();

}  // namespace orvalis::system
