// Error numbers and texts on POSIX.

#include "system/Error.h"

#include <cerrno>
#include <cstring>

#include "system/shared/SocketAddress.h"

namespace orvalis::system {

const int kAddressInUse = EADDRINUSE;
const int kMessageTooLong = EMSGSIZE;
const int kNoDestination = EDESTADDRREQ;
const int kConnectionRefused = ECONNREFUSED;
const int kConnectionReset = ECONNRESET;
const int kNetworkUnreachable = ENETUNREACH;
const int kTimedOut = ETIMEDOUT;
const int kConnectionBroken = EPIPE;
// A getaddrinfo code, not an errno value: negative on Linux, which is how ErrorText tells the two
// apart.
const int kHostNotFound = EAI_NONAME;

bool WouldBlock(int error) {
    // EINPROGRESS and EALREADY come from a non-blocking connect still on its way, so they count as
    // waiting, not failure.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == EALREADY;
}

std::string ErrorText(int error) { return error < 0 ? ::gai_strerror(error) : std::strerror(error); }

std::string ErrorTextUtf8(int error) { return ErrorText(error); }

int LastError() { return errno; }

namespace shared {

void StartSockets() {}

// EAI_SYSTEM leaves the cause in errno, so this must run before another call overwrites it.
int LookupCode(int result) { return result == EAI_SYSTEM ? errno : result; }

}  // namespace shared

}  // namespace orvalis::system
