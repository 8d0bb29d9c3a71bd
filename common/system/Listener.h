#pragma once
// A listening IPv4 TCP socket: the console and the command line waiting for a
// board that dials out to them (a board in client mode). Non-blocking like
// the stream socket: WaitReadable on its handle returns once a connection is
// waiting, and Accept takes it.
//
// A port that another listener holds gives kAddressInUse, on every system
// alike: on POSIX the address is reusable at once after an earlier listener
// ended (no wait for its old connections to time out), on Windows the port
// is taken exclusively (no other program can bind it beside this one).
// Who holds a port: system/PortHolder.h.

#include "system/Error.h"
#include "system/Handle.h"
#include "system/Ipv4.h"
#include "system/Stream.h"

namespace orvalis::system {

// Closed on destruction; movable, not copyable.
class ListeningSocket {
public:
    // Opens a socket, binds it to `local` (port 0: an ephemeral port) and
    // listens; 0 or the system's error number (the socket is then closed).
    int Listen(Endpoint local, int backlog = 4);
    bool IsOpen() const { return socket_.IsOpen(); }
    Handle NativeHandle() const { return socket_.NativeHandle(); }
    int LocalEndpoint(Endpoint& local) const { return socket_.LocalEndpoint(local); }
    // Takes one waiting connection, non-blocking, and the address it came
    // from; an error that WouldBlock accepts when none is waiting.
    int Accept(StreamSocket& connection, Endpoint& peer);
    void Close() { socket_.Close(); }

private:
    StreamSocket socket_;
};

}  // namespace orvalis::system
