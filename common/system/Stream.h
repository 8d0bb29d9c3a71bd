#pragma once
// A non-blocking IPv4 TCP socket: the console's client, the command line's
// connection and the test peers' listeners alike. Calls that can fail return
// 0 or the system's error number (system/Error.h); none of them waits (the
// waits are in system/Wait.h).

#include <cstddef>
#include <string_view>

#include "system/Error.h"
#include "system/Handle.h"
#include "system/Ipv4.h"

namespace orvalis::system {

// Closed on destruction; movable, not copyable.
class StreamSocket : public OwnedHandle<StreamSocket> {
public:
    StreamSocket() = default;
    ~StreamSocket();
    StreamSocket(StreamSocket&&) noexcept = default;
    StreamSocket& operator=(StreamSocket&&) noexcept = default;

    int Open();

    // 0 when connected at once; WouldBlock(result) while the connection is
    // on its way: WaitWritable returns once it has settled, and
    // ConnectOutcome tells how.
    int Connect(Endpoint to);
    // After Connect: 0 once connected, an error that WouldBlock accepts
    // while the attempt is still on its way, or why it failed.
    int ConnectOutcome() const;

    // Takes what the socket can take now; `sent` is how many bytes went.
    // Never raises a signal for a connection the peer has closed.
    int Send(std::string_view bytes, std::size_t& sent);
    // Takes what has arrived, up to `size` bytes. 0 with `got` 0: the peer
    // has closed the connection in order (a reset is an error).
    int Receive(char* buffer, std::size_t size, std::size_t& got);
    // Like Receive, but leaves the bytes in the socket.
    int Peek(char* buffer, std::size_t size, std::size_t& got);
    // How many bytes can be received now without waiting (0 when unknown).
    std::size_t Available() const;

    void SetReceiveBuffer(int bytes);
    // Binds to `local` (port 0 for an ephemeral port) and listens.
    int Listen(Endpoint local, int backlog);
    int LocalEndpoint(Endpoint& local) const;
    // Takes a waiting connection, non-blocking like this one.
    int Accept(StreamSocket& connection);

    // Ends the connection with a reset instead of an orderly close.
    void Abort();
    void Close();
};

// How a connection attempt that has settled ended, on every system alike:
// `failed` when the system shows the attempt as failed (not connected),
// `pending` the socket's pending error (SO_ERROR). A failed attempt whose
// pending error reads 0 (an earlier call has taken it) is refused: it is
// not connected, and nothing better can be told of it.
inline int SettledConnect(bool failed, int pending) {
    if (pending != 0) return pending;
    return failed ? kConnectionRefused : 0;
}

}  // namespace orvalis::system
