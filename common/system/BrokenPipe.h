#pragma once
// Writes to a pipe whose reader has gone fail with an error the program can
// report, instead of ending the process (POSIX's SIGPIPE; nothing to do on
// Windows).

namespace orvalis::system {

void ReportBrokenPipes();

}  // namespace orvalis::system
