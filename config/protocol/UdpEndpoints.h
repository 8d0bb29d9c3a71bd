#pragma once
// The two UDP endpoints of OrvalisConfig, on the system's sockets (through
// the seam in config/platform) so that the system's error numbers and texts
// reach the messages.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "Sockets.h"

class QObject;

namespace orvalis::config {

class Handover;

// A failed socket operation; what() is the message the operator sees.
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kBroadcastAddress = "255.255.255.255";
inline constexpr std::uint16_t kBoardPort = 49400;
inline constexpr std::uint16_t kReplyPort = 49401;
inline constexpr std::size_t kReceiveBufferSize = 8192;

// "Socket Error # <number>\r\n<description>." for a system error number.
std::string SocketErrorText(int error);

// The broadcast sender: never bound, SO_BROADCAST on, every datagram sent
// whole to the destination (255.255.255.255:49400 in the program).
class BroadcastSender {
public:
    explicit BroadcastSender(std::string host = kBroadcastAddress, std::uint16_t port = kBoardPort);
    ~BroadcastSender();
    BroadcastSender(const BroadcastSender&) = delete;
    BroadcastSender& operator=(const BroadcastSender&) = delete;

    void Open();    // creates the socket and sets SO_BROADCAST; throws SocketError
    void Close();   // shuts the sending side down and closes; nothing when inactive
    bool IsActive() const { return socket_.IsOpen(); }
    // Sends exactly these bytes as one datagram; opens first when inactive.
    void Send(std::string_view bytes);

private:
    std::string host_;
    std::uint16_t port_;
    platform::DatagramSocket socket_;
};

// The listener: bound to 0.0.0.0:<port> without address reuse; a thread of its
// own receives each datagram and hands it to the UI thread, waiting until the
// handler has returned. Errors in receiving or in the handler are dropped.
class UdpListener {
public:
    using Handler = std::function<void(const std::string& datagram)>;

    // context: an object living on the UI thread, on which handlers run.
    UdpListener(QObject* context, Handler handler, std::uint16_t port = kReplyPort);
    ~UdpListener();
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;

    void Open();   // throws SocketError
    void Close();  // returns within about a second; runs a pending delivery meanwhile
    bool IsActive() const { return socket_.IsOpen(); }
    std::uint16_t Port() const { return port_; }  // the bound port once open
    // True while a received datagram waits for the UI thread.
    bool DeliveryWaiting() const;

private:
    void ReceiveLoop();

    QObject* context_;
    Handler handler_;
    std::uint16_t port_;
    platform::DatagramSocket socket_;
    platform::Waker waker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> loopEnded_{true};
    std::shared_ptr<Handover> handover_;
    std::thread thread_;
};

}  // namespace orvalis::config
