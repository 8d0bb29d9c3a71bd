#pragma once
// A search by address: the discovery request sent by unicast to every host
// of the address ranges (and as a directed broadcast to each subnet's
// broadcast address), paced, and for each host that no board answered from,
// a look at its console port: a TCP connection opened and closed again
// without a byte sent. Each host ends in one of three outcomes: a board
// answered from it, only its console port accepted, or nothing.
//
// The replies arrive at the owner's listener; the owner hands the source
// address of each to Answered(). Everything runs on the thread that owns the
// object, from its timer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QTimer>

#include "protocol/AddressRange.h"
#include "protocol/ReplyOrigin.h"
#include "system/Stream.h"

namespace orvalis::config {

inline constexpr std::uint16_t kConsolePort = 2051;

struct SearchOutcome {
    std::vector<std::uint32_t> answered;  // addresses a board answered from, in order of arrival
    std::vector<std::uint32_t> consoles;  // hosts whose console port alone accepted
    std::size_t silent = 0;               // hosts with neither
    bool stopped = false;                 // Stop() ended it early
};

class BroadcastSender;

// Sends a datagram for the board whose reply that was: by unicast to the
// address a search by address found it at, else as a broadcast on the
// adapter it answered on.
void SendToBoard(BroadcastSender& sender, std::string_view bytes, const ReplyOrigin& origin);

class AddressSearch {
public:
    struct Pace {
        int perSecond = 2000;                        // requests sent a second
        std::chrono::milliseconds answerWait{500};   // a host's time to answer before its console is tried
        std::chrono::milliseconds connectTime{800};  // a console port's time to accept
        std::size_t connectsAtOnce = 256;            // console attempts on their way at one time
        std::uint16_t consolePort = kConsolePort;
    };
    // Sends one datagram to an address; throws what the send gives
    // (SocketError). A failed send ends the search, reported by onFailed.
    using Send = std::function<void(std::string_view datagram, std::uint32_t address)>;

    explicit AddressSearch(Send send);
    AddressSearch(Send send, Pace pace);
    ~AddressSearch();
    AddressSearch(const AddressSearch&) = delete;
    AddressSearch& operator=(const AddressSearch&) = delete;

    // Starts a search of these ranges (already parsed and within the limit);
    // a search under way is stopped first, without onFinished.
    void Start(const std::vector<AddressRange>& ranges);
    // A reply came from this address. Outside a search it is ignored.
    void Answered(std::uint32_t source);
    // Ends the search at once: hosts not yet settled count as silent.
    void Stop();
    bool Running() const { return running_; }
    // Whether the search under way asks this address (a host, or one inside
    // a subnet it sends a directed broadcast to).
    bool Covers(std::uint32_t address) const;

    // Requests sent so far of all the search sends (hosts and broadcasts).
    std::function<void(std::size_t sent, std::size_t total)> onProgress;
    std::function<void(const SearchOutcome&)> onFinished;
    std::function<void(const std::string& message)> onFailed;

private:
    using Clock = std::chrono::steady_clock;
    struct Attempt {
        std::uint32_t address;
        system::StreamSocket socket;
        Clock::time_point until;
    };

    void Tick();
    void SendDue(Clock::time_point now);
    void StartConnects(Clock::time_point now);
    void SettleConnects(Clock::time_point now);
    void Finish(bool stopped);

    Send send_;
    Pace pace_;
    QTimer timer_;
    bool running_ = false;
    std::vector<std::uint32_t> hosts_;
    std::vector<std::uint32_t> broadcasts_;
    std::vector<Clock::time_point> sentAt_;  // per host, once sent
    std::size_t sent_ = 0;                   // of hosts_ then broadcasts_
    std::size_t nextConnect_ = 0;            // the next host whose console may be tried
    Clock::time_point start_;
    Clock::time_point lastSend_;
    std::set<std::uint32_t> hostSet_;
    std::set<std::uint32_t> answeredSet_;
    std::vector<std::uint32_t> answered_;
    std::set<std::uint32_t> consoles_;
    std::vector<std::unique_ptr<Attempt>> attempts_;
    std::vector<AddressRange> ranges_;
};

}  // namespace orvalis::config
