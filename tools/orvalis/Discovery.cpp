#include "orvalis/Discovery.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "protocol/AddressSpec.h"
#include "protocol/Codec.h"
#include "orvalis/Values.h"

namespace orvalis::cli {

Discovery::Discovery(std::uint16_t boardPort, std::uint16_t replyPort)
    : sender_(config::kBroadcastAddress, boardPort),
      listener_(
          &context_, [this](const std::string& d, const config::Arrival& a) { Received(d, a); }, replyPort),
      replyPort_(replyPort) {}

Discovery::~Discovery() {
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
        if (std::string(e.what()).find("already in use") != std::string::npos)
            throw Failure("UDP port " + port +
                          " is already in use: another program listens for the boards' replies "
                          "(is OrvalisConfig running? close it and try again)");
        throw Failure("cannot listen on UDP port " + port + ": " + e.what());
    }
}

void Discovery::KeepToAdapter(const std::string& name) {
    std::vector<config::NetworkAdapter> all;
    try {
        all = config::BroadcastAdapters(config::ListAdapters());
    } catch (const config::SocketError& e) {
        throw Failure(std::string("cannot list the adapters: ") + e.what());
    }
    std::string names;
    for (const auto& a : all) {
        if (a.name == name) {
            only_ = a;
            return;
        }
        names += (names.empty() ? "" : ", ") + a.name;
    }
    throw UsageError("option --adapter: '" + name + "' is not an adapter that can broadcast (" +
                     (names.empty() ? std::string("there is none") : "there are " + names) + ")");
}

void Discovery::Request() {
    Broadcast(config::kDiscoveryRequest, only_ ? std::optional<std::uint32_t>(only_->index) : std::nullopt);
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

void Discovery::Broadcast(std::string_view datagram, std::optional<std::uint32_t> interfaceIndex) {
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
        throw Failure(std::string("cannot send: ") + e.what());
    }
}

void Discovery::SendTo(std::string_view datagram, std::uint32_t address) {
    if (trace_)
        trace_("sent " + std::to_string(datagram.size()) + " bytes to " + config::DottedText(address) + ": " +
               Hex(datagram));
    try {
        sender_.SendTo(datagram, address);
    } catch (const config::SocketError& e) {
        throw Failure("cannot send to " + config::DottedText(address) + ": " + e.what());
    }
}

void Discovery::EndCollect() {
    if (endCollect_) endCollect_();
}

void Discovery::Received(const std::string& datagram, const config::Arrival& arrival) {
    if (trace_)
        trace_("received " + std::to_string(datagram.size()) + " bytes from " +
               std::to_string(arrival.sourceAddress >> 24) + "." + std::to_string((arrival.sourceAddress >> 16) & 255) +
               "." + std::to_string((arrival.sourceAddress >> 8) & 255) + "." +
               std::to_string(arrival.sourceAddress & 255) + ":" + std::to_string(arrival.sourcePort) + ": " +
               Hex(datagram));
    if (!onAnswer_ || done_) return;
    config::ReplyOrigin origin;
    origin.adapter = adapters_.Find(arrival.interfaceIndex, arrival.localAddress);
    origin.sourceAddress = arrival.sourceAddress;
    origin.sourcePort = arrival.sourcePort;
    origin.time = std::chrono::system_clock::now();
    if (only_ && !(origin.adapter && origin.adapter->index == only_->index)) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(datagram.data());
    for (std::size_t k = 0; k + config::kParameterDatagramSize <= datagram.size() && !done_;
         k += config::kParameterDatagramSize) {
        Answer answer;
        if (!config::DecodificarParametros(bytes + k, answer.record)) continue;
        answer.origin = origin;
        if (onAnswer_(answer)) done_ = true;
    }
}

bool Discovery::Collect(std::chrono::milliseconds limit, const std::function<bool(const Answer&)>& onAnswer,
                        std::chrono::milliseconds every, int repeats) {
    QEventLoop loop;
    onAnswer_ = [&](const Answer& a) {
        const bool end = onAnswer(a);
        if (end) loop.quit();
        return end;
    };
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
    loop.exec();
    onAnswer_ = nullptr;
    endCollect_ = nullptr;
    if (!error.empty()) throw Failure(error);
    return done_;
}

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
