// The listening socket on Winsock.

#include "system/Listener.h"

#include "system/winsock/Winsock.h"

#include <iphlpapi.h>

#include <vector>

namespace orvalis::system {

using winsock::Sock;

namespace {

// Whether a socket listens on this TCP port on any IPv4 address.
bool Listened(std::uint16_t port) {
    ULONG size = 0;
    if (::GetTcpTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER) return false;
    std::vector<unsigned char> buffer(size);
    auto* table = reinterpret_cast<MIB_TCPTABLE*>(buffer.data());
    if (::GetTcpTable(table, &size, FALSE) != NO_ERROR) return false;
    for (DWORD i = 0; i < table->dwNumEntries; ++i)
        if (table->table[i].dwState == MIB_TCP_STATE_LISTEN &&
            ::ntohs(static_cast<u_short>(table->table[i].dwLocalPort)) == port)
            return true;
    return false;
}

}  // namespace

int ListeningSocket::Listen(Endpoint local, int backlog) {
    if (const int error = socket_.Open()) return error;
    // Without it another program could bind the same port with SO_REUSEADDR
    // and take the board's connections.
    const BOOL on = TRUE;
    ::setsockopt(Sock(socket_.NativeHandle()), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
                 sizeof on);
    int error = socket_.Listen(local, backlog);
    if (error != 0) socket_.Close();
    if (error == WSAEACCES && Listened(local.port)) {
        // A port that another socket holds exclusively gives a second
        // exclusive bind WSAEACCES (wine, and Windows for some pairs of
        // addresses), as does a port the system forbids; the system's table
        // of listeners tells the two apart.
        error = WSAEADDRINUSE;
    }
    return error;
}

int ListeningSocket::Accept(StreamSocket& connection, Endpoint& peer) {
    if (const int error = socket_.Accept(connection)) return error;
    sockaddr_in a{};
    int length = sizeof a;
    if (::getpeername(Sock(connection.NativeHandle()), reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        const int error = ::WSAGetLastError();
        connection.Close();
        return error;
    }
    peer = winsock::FromSockaddr(a);
    return 0;
}

}  // namespace orvalis::system
