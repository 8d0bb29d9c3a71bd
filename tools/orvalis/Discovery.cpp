/*
 * Sends discovery requests over UDP and hands the boards' replies to a callback. Open comes first,
 * KeepToAdapter may narrow the exchange to one adapter, and Collect then runs a nested event loop
 * during which Received decodes datagrams into Answers. Received and Collect share onAnswer_ and
 * done_: the first is set just while Collect runs, the second records that the callback has asked
 * to stop. Socket errors leave the sending and opening methods as Failure, with text meant for the
 * user.
 */
#include "orvalis/Discovery.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "protocol/AddressRange.h"
#include "protocol/Codec.h"
#include "orvalis/OptionValues.h"
#include "text/Ipv4Text.h"

namespace orvalis::cli {

Discovery::Discovery(std::uint16_t boardPort, std::uint16_t replyPort)
    : sender_(config::kBroadcastAddress, boardPort),
      listener_(
          &context_, [this](const std::string& d, const config::Arrival& a) { Received(d, a); }, replyPort),
      replyPort_(replyPort) {}

Discovery::~Discovery() {
    // Cleared before the listener closes, so a datagram delivered meanwhile is dropped at the test
    // in Received.
    onAnswer_ = nullptr;
    listener_.Close();
    sender_.Close();
}

void Discovery::Open() {
    try {
        listener_.Open();
        sender_.Open();
    } catch (const config::SocketError& e) {
        const std::string port = std::to_string(replyPort_);
        // The case is told by the wording of the exception, so this text must stay in step with
        // what SocketError says.
        if (std::string(e.what()).find("already in use") != std::string::npos)
            throw Failure("UDP port " + port +
                          " is already in use: another program listens for the boards' replies "
                          "(is OrvalisConfig running? close it and try again)");
        throw Failure("cannot listen on UDP port " + port + ": " + Utf8(Reason(e)));
    }
}

void Discovery::KeepToAdapter(const std::string& name) {
    // Every adapter the ADAPTER column may name, loopback too: a broadcast
    // adapter gets the request as a broadcast on it, any other (loopback)
    // gets it sent out of it alone.
    std::vector<config::NetworkAdapter> all;
    try {
        all = config::ListAdapters();
    } catch (const config::SocketError& e) {
        throw Failure("cannot list the adapters: " + Utf8(Reason(e)));
    }
    std::vector<std::string> names;
    for (const auto& a : all) {
        // The first adapter of that name wins. It is then looked up by index, not by name, among
        // the broadcast adapters to choose how Request sends.
        if (a.name == name) {
            only_ = a;
            const auto broadcast = config::BroadcastAdapters(all);
            onlyBroadcasts_ = std::any_of(broadcast.begin(), broadcast.end(),
                                          [&](const config::NetworkAdapter& b) { return b.index == a.index; });
            return;
        }
        // Adapters may share a name; the error message lists each name once.
        if (std::find(names.begin(), names.end(), a.name) == names.end()) names.push_back(a.name);
    }
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    throw UsageError("option --adapter: '" + name + "' is not an adapter of this PC (" +
                     (list.empty() ? std::string("there is none") : "there are " + list) + ")");
}

void Discovery::Request() {
    // This path goes straight to SendVia. The other one goes through Broadcast, where a set
    // address_ takes the place of the broadcast.
    if (only_ && !onlyBroadcasts_) {
        if (trace_)
            trace_("sent " + std::to_string(config::kDiscoveryRequest.size()) + " bytes on adapter " +
                   std::to_string(only_->index) + ": " + Hex(config::kDiscoveryRequest));
        try {
            sender_.SendVia(config::kDiscoveryRequest, *only_);
        } catch (const config::SocketError& e) {
            throw Failure("cannot send: " + Reason(e));
        }
        return;
    }
    Broadcast(config::kDiscoveryRequest, only_ ? std::optional<std::uint32_t>(only_->index) : std::nullopt);
}

std::string Reason(const config::SocketError& error) {
    std::string text = error.what();
    // Windows style messages end in a line break and a full stop: "bind failed\r\nAccess
    // denied.\r\n" loses its first line here, then its line breaks become spaces, and the trimming
    // leaves "Access denied".
    if (const auto end = text.find("\r\n"); end != std::string::npos) text.erase(0, end + 2);
    for (auto& ch : text)
        if (ch == '\r' || ch == '\n') ch = ' ';
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The loop variable must be unsigned: a negative char would give an index outside `digits`.
    // The byte 0xA7 gives "a7".
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

void Discovery::Broadcast(std::string_view datagram, std::optional<std::uint32_t> interfaceIndex) {
    // With a fixed address the interface index is ignored and the datagram goes to that address
    // alone.
    if (address_) {
        SendTo(datagram, *address_);
        return;
    }
    if (trace_)
        trace_("sent " + std::to_string(datagram.size()) + " bytes" +
               (interfaceIndex ? " on adapter " + std::to_string(*interfaceIndex) : std::string(" on every adapter")) +
               ": " + Hex(datagram));
    try {
        sender_.Send(datagram, interfaceIndex);
    } catch (const config::SocketError& e) {
        throw Failure("cannot send: " + Utf8(Reason(e)));
    }
}

void Discovery::SendTo(std::string_view datagram, std::uint32_t address) {
    if (trace_)
        trace_("sent " + std::to_string(datagram.size()) + " bytes to " + text::Ipv4Text(address) + ": " +
               Hex(datagram));
    try {
        sender_.SendTo(datagram, address);
    } catch (const config::SocketError& e) {
        throw Failure("cannot send to " + text::Ipv4Text(address) + ": " + e.what());
    }
}

void Discovery::EndCollect() {
    // Does nothing outside Collect. It leaves done_ alone, so a Collect ended this way returns
    // false unless the callback had already asked to stop.
    if (endCollect_) endCollect_();
}

void Discovery::Received(const std::string& datagram, const config::Arrival& arrival) {
    // Traced ahead of the tests below, so the trace also shows datagrams that are then ignored.
    if (trace_)
        trace_("received " + std::to_string(datagram.size()) + " bytes from " + text::Ipv4Text(arrival.sourceAddress) +
               ":" + std::to_string(arrival.sourcePort) + ": " + Hex(datagram));
    if (!onAnswer_ || done_) return;
    const config::ReplyOrigin origin = adapters_.OriginOf(arrival);
    // With an adapter chosen, a reply whose adapter cannot be determined is dropped as well.
    if (only_ && !(origin.adapter && origin.adapter->index == only_->index)) return;
    // One datagram may hold several records, each becoming an Answer with the same origin. Once
    // the callback returns true, done_ also shuts out datagrams that arrive before the loop has
    // ended.
    config::ForEachReplyRecord(datagram, [&](const std::uint8_t* record) {
        Answer answer;
        config::DecodificarParametros(record, answer.record);
        answer.origin = origin;
        if (onAnswer_(answer)) done_ = true;
        return !done_;
    });
}

// Sends no request at the start: the caller does that beforehand, and `every` and `repeats` just
// add further ones. With 200 ms and 3 they go out at about 200, 400 and 600 ms, if the limit
// allows.
bool Discovery::Collect(std::chrono::milliseconds limit, const std::function<bool(const Answer&)>& onAnswer,
                        std::chrono::milliseconds every, int repeats) {
    QEventLoop loop;
    onAnswer_ = [&](const Answer& a) {
        const bool end = onAnswer(a);
        if (end) loop.quit();
        return end;
    };
    // Reset before the loop starts; left true from an earlier run, it would make Received drop
    // every reply.
    done_ = false;
    endCollect_ = [&] { loop.quit(); };
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);  // a coarse timer may end up to 5 % early
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer again;
    again.setTimerType(Qt::PreciseTimer);
    int sent = 0;
    std::string error;
    QObject::connect(&again, &QTimer::timeout, &loop, [&] {
        // An exception must not pass through Qt's event loop, so the message is kept, the loop
        // ended and the Failure thrown again after exec() has returned.
        try {
            Request();
        } catch (const Failure& e) {
            error = e.what();
            loop.quit();
        }
        if (++sent >= repeats) again.stop();
    });
    deadline.start(limit);
    if (every.count() > 0 && repeats > 0) again.start(every);
    loop_ = &loop;
    loop.exec();
    // These three refer to local variables of this call and have to be cleared before it returns
    // or throws.
    loop_ = nullptr;
    onAnswer_ = nullptr;
    endCollect_ = nullptr;
    if (!error.empty()) throw Failure(error);
    // True when the callback ended the wait; false when the time ran out or the loop was stopped
    // from elsewhere.
    return done_;
}

void Discovery::Interrupt() {
    if (loop_) loop_->quit();
}

// The latest answer replaces the earlier one but keeps its place, so the order is that of first
// arrival. A board heard on two adapters stays as two entries.
std::vector<Answer> MergedByMac(const std::vector<Answer>& answers) {
    std::vector<Answer> merged;
    for (const Answer& a : answers) {
        bool found = false;
        for (Answer& m : merged)
            if (m.record.MACAdd == a.record.MACAdd && AdapterName(m) == AdapterName(a)) {
                m = a;
                found = true;
            }
        if (!found) merged.push_back(a);
    }
    return merged;
}

}  // namespace orvalis::cli
