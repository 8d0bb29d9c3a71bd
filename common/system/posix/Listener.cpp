// The listening socket on POSIX sockets.

#include "system/Listener.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include "system/posix/Posix.h"

namespace orvalis::system {

using posix::Fd;

int ListeningSocket::Listen(Endpoint local, int backlog) {
    if (const int error = socket_.Open()) return error;
    // A port whose last listener has just ended is free at once; a port with
    // a live listener stays refused (Linux refuses a second listener unless
    // both ask for SO_REUSEPORT).
    const int on = 1;
    ::setsockopt(Fd(socket_.NativeHandle()), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const int error = socket_.Listen(local, backlog);
    if (error != 0) socket_.Close();
    return error;
}

int ListeningSocket::Accept(StreamSocket& connection, Endpoint& peer) {
    if (const int error = socket_.Accept(connection)) return error;
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (::getpeername(Fd(connection.NativeHandle()), reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        const int error = errno;  // the peer is gone already (ENOTCONN)
        connection.Close();
        return error;
    }
    peer = posix::FromSockaddr(a);
    return 0;
}

}  // namespace orvalis::system
