#pragma once
// A non-blocking IPv4 UDP socket. Calls that can fail return 0 or the
// system's error number (system/Error.h). Every call returns at once: a
// thread that must wait for a datagram waits in system/Wait.h.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "system/Handle.h"
#include "system/Ipv4.h"

namespace orvalis::system {

// What one receive found.
struct Received {
    enum class Kind {
        Datagram,  // `size` bytes from `from` are in the buffer
        TooLong,   // a datagram longer than the buffer was taken and dropped
        Nothing,   // nothing was waiting
        Failed,    // `error` holds the system's error number
    };
    Kind kind = Kind::Nothing;
    std::size_t size = 0;
    Endpoint from;
    int error = 0;
    // Where it arrived, once RequestArrivalInfo has succeeded: the index of
    // the local interface and the local address it was taken for (0: unknown).
    std::uint32_t interfaceIndex = 0;
    std::uint32_t localAddress = 0;
};

// The interface a datagram is to leave by: its index and its address.
struct Via {
    std::uint32_t interfaceIndex = 0;
    std::uint32_t address = 0;
};

// Closed on destruction; movable, not copyable.
class DatagramSocket : public OwnedHandle<DatagramSocket> {
public:
    DatagramSocket() = default;
    ~DatagramSocket();
    // The sockets bound for SendToVia go along (a moved vector is left empty).
    DatagramSocket(DatagramSocket&&) noexcept = default;
    DatagramSocket& operator=(DatagramSocket&&) noexcept = default;

    int Open();

    int EnableBroadcast();
    // Binds without address reuse: a port another socket holds gives
    // kAddressInUse (on Windows the port is also taken exclusively, so that
    // no later socket can share it either).
    int Bind(Endpoint local);
    // The bound address and port (the port the system chose for port 0).
    int LocalEndpoint(Endpoint& local) const;
    // Asks for a receive buffer of `bytes`, beyond the system's usual limit
    // where the process may; a smaller buffer is kept when it may not.
    void RequestReceiveBuffer(int bytes);

    // Sends `datagram` as one datagram; `sent` is how many bytes went.
    int SendTo(std::string_view datagram, Endpoint to, std::size_t& sent);
    // The same, out of the interface `via` whatever the routing would pick,
    // with via.address as the source: a limited broadcast reaches that
    // interface's segment only. On POSIX this socket sends it (IP_PKTINFO
    // names the interface); on Windows a socket of its own per interface,
    // bound to the interface's address and kept with this one until Close.
    int SendToVia(std::string_view datagram, Endpoint to, Via via, std::size_t& sent);
    // Asks the system to tell, with each received datagram, the interface
    // it arrived on and the local address (IP_PKTINFO).
    int RequestArrivalInfo();
    // Takes the next waiting datagram, if any, into `buffer`. A datagram
    // longer than the buffer is taken whole and reported as TooLong: none of
    // it is handed on.
    Received ReceiveFrom(std::span<char> buffer);

    void ShutdownSending();
    void Shutdown();
    void Close();

private:
    // Windows only: the sockets bound to an interface's address for
    // SendToVia, one per address. Always empty on POSIX.
    struct BoundSocket {
        std::uint32_t address;
        Handle handle;
    };
    std::vector<BoundSocket> bound_;
};

}  // namespace orvalis::system
