// The listening socket on Winsock.

#include "system/Listener.h"

#include "system/winsock/Winsock.h"

namespace orvalis::system {

using winsock::Sock;

int ListeningSocket::Listen(Endpoint local, int backlog) {
    if (const int error = socket_.Open()) return error;
    // Without it another program could bind the same port with SO_REUSEADDR
    // and take the board's connections.
    const BOOL on = TRUE;
    ::setsockopt(Sock(socket_.NativeHandle()), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
                 sizeof on);
    const int error = socket_.Listen(local, backlog);
    if (error != 0) socket_.Close();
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
