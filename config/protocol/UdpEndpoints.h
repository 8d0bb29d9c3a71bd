#pragma once
// The two UDP endpoints of OrvalisConfig, on the system's sockets (through
// common/system) so that the system's error numbers and texts reach the
// messages.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "system/Datagram.h"
#include "system/Interfaces.h"
#include "system/Wait.h"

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
//
// A limited broadcast leaves by one interface only, the one the routing
// picks, so the sender sends it on each adapter that is up and can broadcast
// (BroadcastAdapters), every copy from this one socket. Where there is no
// such adapter (loopback alone) it sends once and the routing decides, as a
// destination other than the limited broadcast always is.
class BroadcastSender {
public:
    using AdapterSource = std::function<std::vector<system::NetworkAdapter>()>;
    // An adapter whose last send failed, and the message it gave.
    struct Failure {
        system::NetworkAdapter adapter;
        std::string message;
    };

    explicit BroadcastSender(std::string host = kBroadcastAddress, std::uint16_t port = kBoardPort);
    ~BroadcastSender();
    BroadcastSender(const BroadcastSender&) = delete;
    BroadcastSender& operator=(const BroadcastSender&) = delete;

    void Open();   // creates the socket and sets SO_BROADCAST; throws SocketError
    void Close();  // shuts the sending side down and closes; nothing when inactive
    bool IsActive() const { return socket_.IsOpen(); }
    // Sends exactly these bytes as one datagram on every broadcast adapter;
    // opens first when inactive. Throws when it reaches none: the first
    // adapter's error then stands for all. An adapter that fails while
    // others succeed throws nothing and is noted in Failures().
    void Send(std::string_view bytes);
    // The same on the adapter with this interface index alone, when it is
    // one of the broadcast adapters; otherwise on every one, as Send(bytes).
    void Send(std::string_view bytes, std::optional<std::uint32_t> interfaceIndex);
    // Out of this adapter and no other, whatever it is; throws what the
    // send gives. Failures() is not touched.
    void SendVia(std::string_view bytes, const system::NetworkAdapter& adapter);
    // To this address (host byte order) on the sender's port, by the way
    // the routing picks: a unicast, or a subnet's directed broadcast.
    void SendTo(std::string_view bytes, std::uint32_t address);

    // The adapters whose latest send failed, in interface order; a later
    // send that succeeds on one takes it off.
    std::vector<Failure> Failures() const;
    // Where the adapters come from (the system's list unless a test says).
    void SetAdapterSource(AdapterSource source) { adapters_ = std::move(source); }

private:
    // Sends and, once sent, writes it to the wire trace (adapterText: "" for
    // the way the routing picks).
    void SendOnce(std::string_view bytes, const std::optional<system::Via>& via, const std::string& adapterText,
                  std::optional<std::uint32_t> address = std::nullopt);

    std::string host_;
    std::uint16_t port_;
    system::DatagramSocket socket_;
    AdapterSource adapters_;
    std::map<std::uint32_t, Failure> failures_;  // by interface index
};

// Where a received datagram came from, and where it arrived (0: unknown).
struct Arrival {
    std::uint32_t sourceAddress = 0;  // host byte order
    std::uint16_t sourcePort = 0;
    std::uint32_t interfaceIndex = 0;
    std::uint32_t localAddress = 0;  // host byte order
};

// The listener: bound to 0.0.0.0:<port> without address reuse; a thread of its
// own receives each datagram and hands it to the UI thread, waiting until the
// handler has returned. Errors in receiving or in the handler are dropped.
class UdpListener {
public:
    using Handler = std::function<void(const std::string& datagram)>;
    using ArrivalHandler = std::function<void(const std::string& datagram, const Arrival& arrival)>;

    // context: an object living on the UI thread, on which handlers run.
    UdpListener(QObject* context, ArrivalHandler handler, std::uint16_t port = kReplyPort);
    // A handler that wants the bytes alone.
    template <typename F>
    requires std::invocable<F&, const std::string&> UdpListener(QObject* context, F handler,
                                                                std::uint16_t port = kReplyPort)
        : UdpListener(context, ArrivalHandler([h = std::move(handler)](const std::string& d, const Arrival&) {
                          if constexpr (std::is_constructible_v<bool, F&>) {
                              if (!h) return;
                          }
                          h(d);
                      }),
                      port) {}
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
    ArrivalHandler handler_;
    std::uint16_t port_;
    system::DatagramSocket socket_;
    system::Waker waker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> loopEnded_{true};
    std::shared_ptr<Handover> handover_;
    std::thread thread_;
};

}  // namespace orvalis::config
