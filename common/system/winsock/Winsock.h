#pragma once
// What the Winsock implementations of this folder share; not for the programs.

#include "system/shared/SocketAddress.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>

#include "system/Handle.h"

namespace orvalis::system::winsock {

using shared::FromSockaddr;
using shared::ToSockaddr;

inline SOCKET Sock(Handle h) { return static_cast<SOCKET>(h); }

// A call that fails with WSAEINTR is made again, as on POSIX. (Winsock
// gives it only for a blocking call cancelled, which the sockets of this
// folder never make; the answer is the same everywhere all the same.)
template <typename Call>
auto Retried(Call call) {
    for (;;) {
        const auto result = call();
        if (result != SOCKET_ERROR || ::WSAGetLastError() != WSAEINTR) return result;
    }
}

// 0 for a call that succeeded, else WSAGetLastError.
inline int Result(int r) { return r == 0 ? 0 : ::WSAGetLastError(); }

inline int MakeNonBlocking(SOCKET s) {
    u_long on = 1;
    return Result(::ioctlsocket(s, FIONBIO, &on));
}

// A non-blocking IPv4 socket that child processes do not inherit: 0 or the
// error.
int NewSocket(int type, int protocol, Handle& handle);

// Wide text (`length` units, or up to its NUL for -1) in the code page
// `codePage` (CP_UTF8, 1252, ...); what the code page has no character for
// becomes "?".
std::string Narrow(const wchar_t* text, int length, unsigned codePage);

inline int BindTo(Handle h, Endpoint local) {
    const sockaddr_in a = ToSockaddr(local);
    return Result(::bind(Sock(h), reinterpret_cast<const sockaddr*>(&a), sizeof a));
}

inline int LocalEndpointOf(Handle h, Endpoint& local) {
    sockaddr_in a{};
    int length = sizeof a;
    if (::getsockname(Sock(h), reinterpret_cast<sockaddr*>(&a), &length) != 0) return ::WSAGetLastError();
    local = FromSockaddr(a);
    return 0;
}

inline void CloseHandle(Handle& h) {
    if (h != kNoHandle) ::closesocket(Sock(h));
    h = kNoHandle;
}

// Winsock counts bytes in an int.
inline int Chunk(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

}  // namespace orvalis::system::winsock
