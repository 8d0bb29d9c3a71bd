#include "protocol/UdpEndpoints.h"

#include <algorithm>
#include <cstring>

#include "protocol/Adapters.h"
#include "protocol/Handover.h"
#include "protocol/WireTrace.h"
#include "text/Ipv4Text.h"
#include "system/Error.h"
#include "system/Ipv4.h"

namespace orvalis::config {

namespace {

// Large enough that a whole segment of boards answering at once (255 replies)
// waits in the system while the UI thread is busy.
constexpr int kSocketReceiveBuffer = 4 * 1024 * 1024;

// How long the receive thread waits before it looks at the stop flag again.
constexpr std::chrono::milliseconds kWaitSlice{1000};

void Check(int error) {
    if (error != 0) throw SocketError(SocketErrorText(error));
}

// The hand-over carries bytes: the arrival travels in front of the datagram.
constexpr std::size_t kArrivalSize = 4 + 2 + 4 + 4;

std::string WithArrival(const system::Received& r, const char* bytes) {
    std::string packed(kArrivalSize + r.size, '\0');
    char* p = packed.data();
    std::memcpy(p, &r.from.address, 4);
    std::memcpy(p + 4, &r.from.port, 2);
    std::memcpy(p + 6, &r.interfaceIndex, 4);
    std::memcpy(p + 10, &r.localAddress, 4);
    std::memcpy(p + kArrivalSize, bytes, r.size);
    return packed;
}

Arrival ArrivalOf(const std::string& packed) {
    Arrival a;
    const char* p = packed.data();
    std::memcpy(&a.sourceAddress, p, 4);
    std::memcpy(&a.sourcePort, p + 4, 2);
    std::memcpy(&a.interfaceIndex, p + 6, 4);
    std::memcpy(&a.localAddress, p + 10, 4);
    return a;
}

system::DatagramSocket NewUdpSocket() {
    system::DatagramSocket socket;
    if (socket.Open() != 0) throw SocketError("Cannot allocate socket.");
    return socket;
}

}  // namespace

std::string SocketErrorText(int error) {
    return "Socket Error # " + std::to_string(error) + "\r\n" + system::ErrorText(error) + ".";
}

// ---------------------------------------------------------------- sender

BroadcastSender::BroadcastSender(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}

BroadcastSender::~BroadcastSender() { Close(); }

void BroadcastSender::Open() {
    if (IsActive()) return;
    system::DatagramSocket socket = NewUdpSocket();
    Check(socket.EnableBroadcast());
    socket_ = std::move(socket);
}

void BroadcastSender::Close() {
    if (!IsActive()) return;
    socket_.ShutdownSending();
    socket_.Close();
}

void BroadcastSender::Send(std::string_view bytes) { Send(bytes, std::nullopt); }

void BroadcastSender::Send(std::string_view bytes, std::optional<std::uint32_t> interfaceIndex) {
    Open();
    const std::optional<std::uint32_t> address = text::ParseIpv4(host_);
    if (!address) throw SocketError(SocketErrorText(system::kNoDestination));
    std::vector<NetworkAdapter> adapters;
    if (*address == system::kLimitedBroadcast)
        adapters = BroadcastAdapters(adapters_ ? adapters_() : ListAdaptersOrNone());
    if (adapters.empty()) {
        failures_.clear();
        SendOnce(bytes, std::nullopt, {});
        return;
    }
    const auto named = std::find_if(adapters.begin(), adapters.end(), [&](const NetworkAdapter& a) {
        return interfaceIndex && a.index == *interfaceIndex;
    });
    if (named != adapters.end()) {
        adapters = {*named};
    } else {
        // A send on every adapter: notes on adapters no longer there go.
        std::erase_if(failures_, [&](const auto& entry) {
            return std::none_of(adapters.begin(), adapters.end(),
                                [&](const NetworkAdapter& a) { return a.index == entry.first; });
        });
    }
    std::optional<SocketError> first;
    bool reached = false;
    for (const NetworkAdapter& a : adapters) {
        try {
            SendOnce(bytes, system::Via{a.index, a.address}, AdapterText(a));
            failures_.erase(a.index);
            reached = true;
        } catch (const SocketError& e) {
            failures_[a.index] = Failure{a, e.what()};
            if (!first) first = e;
        }
    }
    if (!reached) throw *first;
}

void BroadcastSender::SendOnce(std::string_view bytes, const std::optional<system::Via>& via,
                               const std::string& adapterText, std::optional<std::uint32_t> address) {
    std::size_t sent = 0;
    const system::Endpoint to{address ? *address : *text::ParseIpv4(host_), port_};
    const int error = via ? socket_.SendToVia(bytes, to, *via, sent) : socket_.SendTo(bytes, to, sent);
    if (error != 0) {
        if (error == system::kMessageTooLong) throw SocketError("Package Size Too Big.");
        throw SocketError(SocketErrorText(error));
    }
    if (sent != bytes.size()) throw SocketError("Not all bytes sent.");
    WireTrace::Program().Record(Direction::Sent, adapterText, to.address, to.port, bytes);
}

void BroadcastSender::SendVia(std::string_view bytes, const system::NetworkAdapter& adapter) {
    Open();
    if (!text::ParseIpv4(host_)) throw SocketError(SocketErrorText(system::kNoDestination));
    SendOnce(bytes, system::Via{adapter.index, adapter.address}, AdapterText(adapter));
}

void BroadcastSender::SendTo(std::string_view bytes, std::uint32_t address) {
    Open();
    SendOnce(bytes, std::nullopt, {}, address);
}

std::vector<BroadcastSender::Failure> BroadcastSender::Failures() const {
    std::vector<Failure> list;
    for (const auto& [index, failure] : failures_) list.push_back(failure);
    return list;
}

// -------------------------------------------------------------- listener

UdpListener::UdpListener(QObject* context, ArrivalHandler handler, std::uint16_t port)
    : context_(context), handler_(std::move(handler)), port_(port) {}

UdpListener::~UdpListener() { Close(); }

void UdpListener::Open() {
    if (IsActive()) return;
    system::DatagramSocket socket = NewUdpSocket();
    // No address reuse: a port held by another program makes this fail.
    if (const int error = socket.Bind({system::kAnyAddress, port_}); error != 0) {
        if (error == system::kAddressInUse)
            throw SocketError("Could not bind socket. Address and port are already in use.");
        throw SocketError(SocketErrorText(error));
    }
    system::Endpoint local;
    if (socket.LocalEndpoint(local) == 0) port_ = local.port;
    // Any smaller buffer still works; it only holds fewer waiting replies.
    socket.RequestReceiveBuffer(kSocketReceiveBuffer);
    // Without it every reply still arrives; only its adapter is unknown.
    socket.RequestArrivalInfo();
    if (waker_.Open() != 0) throw SocketError("Cannot allocate socket.");

    socket_ = std::move(socket);
    stop_ = false;
    loopEnded_ = false;
    handover_ = std::make_shared<Handover>(context_, [handler = handler_](const std::string& packed) {
        if (handler) handler(packed.substr(kArrivalSize), ArrivalOf(packed));
    });
    thread_ = std::thread([this] { ReceiveLoop(); });
    if (const int error = socket_.EnableBroadcast(); error != 0) {
        Close();
        Check(error);
    }
}

void UdpListener::Close() {
    if (!IsActive()) return;
    stop_ = true;
    waker_.Wake();
    socket_.Shutdown();
    // While the receive thread ends, a datagram it has already handed over is
    // still handled here, on the UI thread.
    handover_->ServeUntil([this] { return loopEnded_.load(); });
    thread_.join();
    socket_.Close();
    waker_.Close();
    handover_.reset();
}

bool UdpListener::DeliveryWaiting() const { return handover_ && handover_->HasPending(); }

void UdpListener::ReceiveLoop() {
    std::string buffer(kReceiveBufferSize, '\0');
    // After a datagram the next one often waits already (a segment answers
    // at once): it is taken without a wait first.
    bool moreMayWait = false;
    while (!stop_) {
        if (!moreMayWait) {
            const system::Readiness ready = system::WaitReadable(socket_.NativeHandle(), kWaitSlice, &waker_);
            if (stop_) break;
            if (ready != system::Readiness::Ready) continue;
        }
        const system::Received r = socket_.ReceiveFrom(buffer);
        moreMayWait = r.kind == system::Received::Kind::Datagram || r.kind == system::Received::Kind::TooLong;
        // Receive errors drop the datagram; so does a datagram longer than
        // the buffer.
        if (r.kind != system::Received::Kind::Datagram) continue;
        handover_->Deliver(WithArrival(r, buffer.data()));
    }
    loopEnded_ = true;
    handover_->Wake();
}

}  // namespace orvalis::config
