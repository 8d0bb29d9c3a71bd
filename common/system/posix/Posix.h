#pragma once
// What the POSIX implementations of this folder share; not for the programs.

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "system/Handle.h"
#include "system/shared/SocketAddress.h"

namespace orvalis::system::posix {

using shared::FromSockaddr;
using shared::ToSockaddr;

inline int Fd(Handle h) { return static_cast<int>(h); }

// A call that a signal interrupts before it has done anything is made
// again: a send or receive interrupted so has neither failed nor found
// nothing.
template <typename Call>
auto Retried(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

// 0 for a call that succeeded, else errno.
inline int Result(int r) { return r == 0 ? 0 : errno; }

// A non-blocking IPv4 socket of `type` that child processes do not
// inherit: 0 or the error.
inline int NewSocket(int type, Handle& handle) {
    const int s = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return errno;
    handle = s;
    return 0;
}

inline int BindTo(Handle h, Endpoint local) {
    const sockaddr_in a = ToSockaddr(local);
    return Result(::bind(Fd(h), reinterpret_cast<const sockaddr*>(&a), sizeof a));
}

inline int LocalEndpointOf(Handle h, Endpoint& local) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (::getsockname(Fd(h), reinterpret_cast<sockaddr*>(&a), &length) != 0) return errno;
    local = FromSockaddr(a);
    return 0;
}

inline void CloseHandle(Handle& h) {
    if (h != kNoHandle) ::close(Fd(h));
    h = kNoHandle;
}

}  // namespace orvalis::system::posix
