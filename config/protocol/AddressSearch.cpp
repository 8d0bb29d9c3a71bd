#include "protocol/AddressSearch.h"

#include <algorithm>

#include "protocol/Codec.h"
#include "protocol/UdpEndpoints.h"
#include "system/Error.h"
#include "system/Wait.h"

namespace orvalis::config {

namespace {
constexpr std::chrono::milliseconds kTick{5};
}

void SendToBoard(BroadcastSender& sender, std::string_view bytes, const ReplyOrigin& origin) {
    if (origin.byAddress != 0)
        sender.SendTo(bytes, origin.byAddress);
    else
        sender.Send(bytes, InterfaceOf(origin));
}

AddressSearch::AddressSearch(Send send) : AddressSearch(std::move(send), Pace{}) {}

AddressSearch::AddressSearch(Send send, Pace pace) : send_(std::move(send)), pace_(pace) {
    timer_.setInterval(kTick);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

AddressSearch::~AddressSearch() {
    onFinished = nullptr;
    Stop();
}

void AddressSearch::Start(const std::vector<AddressRange>& ranges) {
    if (running_) {
        auto finished = std::move(onFinished);
        Stop();
        onFinished = std::move(finished);
    }
    ranges_ = ranges;
    hosts_ = SearchHosts(ranges);
    hostSet_ = std::set<std::uint32_t>(hosts_.begin(), hosts_.end());
    broadcasts_.clear();
    for (const AddressRange& s : ranges)
        if (const auto b = s.DirectedBroadcast();
            b && !hostSet_.count(*b) && std::find(broadcasts_.begin(), broadcasts_.end(), *b) == broadcasts_.end())
            broadcasts_.push_back(*b);
    sentAt_.assign(hosts_.size(), Clock::time_point{});
    sent_ = 0;
    nextConnect_ = 0;
    answeredSet_.clear();
    answered_.clear();
    consoles_.clear();
    attempts_.clear();
    start_ = lastSend_ = Clock::now();
    running_ = true;
    timer_.start();
    Tick();
}

void AddressSearch::Answered(std::uint32_t source) {
    if (!running_ || !answeredSet_.insert(source).second) return;
    answered_.push_back(source);
}

bool AddressSearch::Covers(std::uint32_t address) const {
    if (!running_) return false;
    for (const AddressRange& s : ranges_)
        if (address >= s.first && address <= s.last) return true;
    return false;
}

void AddressSearch::Stop() {
    if (running_) Finish(true);
}

void AddressSearch::Tick() {
    if (!running_) return;
    const Clock::time_point now = Clock::now();
    const std::size_t total = hosts_.size() + broadcasts_.size();
    if (sent_ < total) {
        SendDue(now);
        if (!running_) return;
    }
    StartConnects(now);
    SettleConnects(now);
    const bool allSent = sent_ == total;
    if (allSent && nextConnect_ == hosts_.size() && attempts_.empty() && now - lastSend_ >= pace_.answerWait)
        Finish(false);
}

void AddressSearch::SendDue(Clock::time_point now) {
    const std::size_t total = hosts_.size() + broadcasts_.size();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
    const std::size_t due = std::min<std::size_t>(total, std::size_t(elapsed) * pace_.perSecond / 1000 + 1);
    const std::size_t before = sent_;
    while (sent_ < due) {
        const bool host = sent_ < hosts_.size();
        const std::uint32_t to = host ? hosts_[sent_] : broadcasts_[sent_ - hosts_.size()];
        try {
            send_(kDiscoveryRequest, to);
        } catch (const SocketError& e) {
            const std::string message = e.what();
            Finish(true);
            if (onFailed) onFailed(message);
            return;
        }
        if (host) sentAt_[sent_] = now;
        lastSend_ = now;
        ++sent_;
    }
    if (sent_ != before && onProgress) onProgress(sent_, total);
}

void AddressSearch::StartConnects(Clock::time_point now) {
    while (nextConnect_ < hosts_.size() && nextConnect_ < sent_ && attempts_.size() < pace_.connectsAtOnce &&
           now - sentAt_[nextConnect_] >= pace_.answerWait) {
        const std::uint32_t address = hosts_[nextConnect_++];
        if (answeredSet_.count(address)) continue;
        auto attempt = std::make_unique<Attempt>();
        attempt->address = address;
        attempt->until = now + pace_.connectTime;
        if (attempt->socket.Open() != 0) continue;  // no socket: counted as silent
        const int error = attempt->socket.Connect({address, pace_.consolePort});
        if (error == 0) {
            consoles_.insert(address);
            continue;  // closed as it goes
        }
        if (!system::WouldBlock(error)) continue;
        attempts_.push_back(std::move(attempt));
    }
}

void AddressSearch::SettleConnects(Clock::time_point now) {
    std::erase_if(attempts_, [&](const std::unique_ptr<Attempt>& a) {
        const system::Readiness r = system::WaitWritable(a->socket.NativeHandle(), std::chrono::milliseconds(0));
        if (r == system::Readiness::Ready) {
            if (a->socket.ConnectOutcome() == 0) consoles_.insert(a->address);
            return true;  // closed without a byte sent
        }
        return now >= a->until;
    });
}

void AddressSearch::Finish(bool stopped) {
    timer_.stop();
    running_ = false;
    attempts_.clear();
    SearchOutcome outcome;
    outcome.stopped = stopped;
    outcome.answered = answered_;
    for (std::uint32_t a : hosts_)
        if (!answeredSet_.count(a) && consoles_.count(a)) outcome.consoles.push_back(a);
    std::size_t answeredHosts = 0;
    for (std::uint32_t a : hosts_)
        if (answeredSet_.count(a)) ++answeredHosts;
    outcome.silent = hosts_.size() - answeredHosts - outcome.consoles.size();
    if (onFinished) onFinished(outcome);
}

}  // namespace orvalis::config
