// A board stand-in for the console's tests: a TCP listener on 127.0.0.1 with
// an ephemeral port. Every call returns at once (except send), so a test
// polls it from the condition of QTest::qWaitFor while the client's event
// loop runs.
#pragma once

#include "system/Stream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalis::manager::testsupport {

class LoopbackPeer {
public:
    // `receiveBuffer` > 0 shrinks the receive buffer of the accepted
    // connection (a peer that reads slowly fills the client's buffers sooner).
    explicit LoopbackPeer(int receiveBuffer = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t Port() const { return port_; }

    // Takes the waiting connection, if any; true once one has been taken.
    bool Accept();
    // Whether a connection beyond the one taken is waiting (it is dropped).
    bool AnotherConnectionWaiting();
    // Reads what has arrived (when reading is on) and returns all bytes so far.
    const std::string& Received();
    // Whether the client has closed its end (everything before it was read).
    bool SawEnd();
    void SetReading(bool on) { reading_ = on; }

    // Sends all of `bytes` (blocking).
    void Send(std::string_view bytes);
    // Closes the connection in order (FIN).
    void Close();
    // Aborts the connection (RST).
    void Reset();

private:
    system::StreamSocket listener_;
    system::StreamSocket connection_;
    int receiveBuffer_ = 0;
    std::uint16_t port_ = 0;
    bool reading_ = true;
    bool end_ = false;
    std::string received_;
};

// A loopback port with no listener: a connection to it is refused.
std::uint16_t ClosedPort();

// A board that dials the console (a board in client mode): connects
// `socket` to 127.0.0.1:`port` and waits until the attempt has settled;
// true once connected (a connection the console refuses still connects).
bool DialLoopback(system::StreamSocket& socket, std::uint16_t port);

}  // namespace orvalis::manager::testsupport
