#include "system/BrokenPipe.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>

namespace orvalis::system {

void ReportBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

bool StandardOutputReaderGone() {
    // A pipe whose reading end has closed polls as an error for its writer.
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    return ::poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

}  // namespace orvalis::system
