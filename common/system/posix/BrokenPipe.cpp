/*
 * Ignores SIGPIPE for the whole process, so that a write to a closed pipe fails with EPIPE instead
 * of ending the program.
 */
#include "system/BrokenPipe.h"

#include <csignal>

namespace orvalis::system {

void ReportBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace orvalis::system
