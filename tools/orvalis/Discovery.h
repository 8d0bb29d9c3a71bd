#pragma once
// The command line's side of the network: the listener on port 49401 and the
// broadcast sender of OrvalisConfig's protocol library, driven by a local
// event loop. Replies are decoded as the program's reply handler decodes
// them (65-byte records carrying the reply magic).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QEventLoop>
#include <QObject>

#include "orvalis/AnswerFormats.h"
#include "protocol/ReplyOrigin.h"
#include "protocol/UdpEndpoints.h"

namespace orvalis::cli {

class Discovery {
public:
    // The ports are the protocol's unless a test says otherwise.
    explicit Discovery(std::uint16_t boardPort = config::kBoardPort, std::uint16_t replyPort = config::kReplyPort);
    ~Discovery();

    // Opens the listener; a port held by another program (OrvalisConfig)
    // throws Failure saying so.
    void Open();

    // Keeps to the adapter of that name (any the ADAPTER column names,
    // loopback too): requests go out on it alone and only the answers that
    // arrive on it count. Throws UsageError naming the adapters there are
    // when there is none of that name.
    void KeepToAdapter(const std::string& name);

    // Keeps to one board's address: the discovery request and every
    // datagram Broadcast is given go to it by unicast instead.
    void KeepToAddress(std::uint32_t address) { address_ = address; }

    // Broadcasts the discovery request: on every broadcast adapter, or on
    // the one kept to.
    void Request();
    // Broadcasts a datagram on the adapter with that interface index (where
    // a board's answer came in), or on every adapter when it is not known.
    void Broadcast(std::string_view datagram, std::optional<std::uint32_t> interfaceIndex = std::nullopt);

    // Sends a datagram to one address (a board's, or a subnet's broadcast
    // address) on the board port, by the way the routing picks.
    void SendTo(std::string_view datagram, std::uint32_t address);
    // Ends the Collect under way, as an answer that ends it would.
    void EndCollect();

    // Hands every datagram sent and received to trace, as one line: "sent"
    // or "received", the size, where from, and the bytes in hex.
    void TraceTo(std::function<void(const std::string&)> trace) { trace_ = std::move(trace); }

    // Runs the event loop for at most `limit`, handing every accepted record
    // that arrives meanwhile to onAnswer; ends early when it returns true.
    // Every `every` (if not zero) the discovery request is broadcast again,
    // `repeats` times at most. Returns whether onAnswer ended it.
    bool Collect(std::chrono::milliseconds limit, const std::function<bool(const Answer&)>& onAnswer,
                 std::chrono::milliseconds every = std::chrono::milliseconds(0), int repeats = 0);
    // Ends the Collect under way (from a handler of its event loop) as if
    // its limit had passed.
    void Interrupt();

private:
    void Received(const std::string& datagram, const config::Arrival& arrival);

    QObject context_;
    config::BroadcastSender sender_;
    config::UdpListener listener_;
    std::uint16_t replyPort_;
    config::AdapterDirectory adapters_;
    std::optional<config::NetworkAdapter> only_;
    bool onlyBroadcasts_ = false;  // only_ is an adapter that can broadcast
    std::optional<std::uint32_t> address_;
    std::function<bool(const Answer&)> onAnswer_;
    std::function<void(const std::string&)> trace_;
    bool done_ = false;
    QEventLoop* loop_ = nullptr;  // the Collect under way
    std::function<void()> endCollect_;
};

// A socket error's text on one line, as the command line prints it after a
// colon: the system's reason ("Network is unreachable") without the error
// box's "Socket Error # 101" line and full stop.
std::string Reason(const config::SocketError& error);

// Bytes as lower-case hexadecimal digits.
std::string Hex(std::string_view bytes);

// Answers merged by MAC address and adapter, the latest of each kept, in
// the order in which each first answered.
std::vector<Answer> MergedByMac(const std::vector<Answer>& answers);

}  // namespace orvalis::cli
