#pragma once
// What both implementations of this folder share, not for the programs: the
// IPv4 socket address, which POSIX and Winsock lay out alike, and the two
// steps of the name lookup where they differ.

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#endif

#include "system/Ipv4.h"

namespace orvalis::system::shared {

inline sockaddr_in ToSockaddr(Endpoint e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(e.address);
    a.sin_port = htons(e.port);
    return a;
}

inline Endpoint FromSockaddr(const sockaddr_in& a) { return {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)}; }

// Makes the system's sockets ready for use: Winsock is started on first use
// and stays started for the process; POSIX needs nothing.
void StartSockets();

// What getaddrinfo returned, as LookupResult::code: Winsock's codes are its
// error numbers; on POSIX EAI_SYSTEM stands for errno.
int LookupCode(int result);

}  // namespace orvalis::system::shared
