#include "UdpEndpoints.h"

#include "Handover.h"

namespace orvalis::config {

namespace {

// Large enough that a whole segment of boards answering at once (255 replies)
// waits in the system while the UI thread is busy.
constexpr int kSocketReceiveBuffer = 4 * 1024 * 1024;

// How long the receive thread waits before it looks at the stop flag again.
constexpr std::chrono::milliseconds kWaitSlice{1000};

void check(int error) {
    if (error != 0) throw SocketError(SocketErrorText(error));
}

platform::DatagramSocket newUdpSocket() {
    platform::DatagramSocket socket;
    if (socket.Open() != 0) throw SocketError("Cannot allocate socket.");
    return socket;
}

}  // namespace

std::string SocketErrorText(int error) {
    return "Socket Error # " + std::to_string(error) + "\r\n" + platform::ErrorText(error) + ".";
}

// ---------------------------------------------------------------- sender

BroadcastSender::BroadcastSender(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}

BroadcastSender::~BroadcastSender() { Close(); }

void BroadcastSender::Open() {
    if (IsActive()) return;
    platform::DatagramSocket socket = newUdpSocket();
    check(socket.EnableBroadcast());
    socket_ = std::move(socket);
}

void BroadcastSender::Close() {
    if (!IsActive()) return;
    socket_.ShutdownSending();
    socket_.Close();
}

void BroadcastSender::Send(std::string_view bytes) {
    Open();
    const std::optional<std::uint32_t> address = platform::ParseIpv4(host_);
    if (!address) throw SocketError(SocketErrorText(platform::kNoDestination));
    std::size_t sent = 0;
    if (const int error = socket_.SendTo(bytes, {*address, port_}, sent); error != 0) {
        if (error == platform::kMessageTooLong) throw SocketError("Package Size Too Big.");
        throw SocketError(SocketErrorText(error));
    }
    if (sent != bytes.size()) throw SocketError("Not all bytes sent.");
}

// -------------------------------------------------------------- listener

UdpListener::UdpListener(QObject* context, Handler handler, std::uint16_t port)
    : context_(context), handler_(std::move(handler)), port_(port) {}

UdpListener::~UdpListener() { Close(); }

void UdpListener::Open() {
    if (IsActive()) return;
    platform::DatagramSocket socket = newUdpSocket();
    // No address reuse: a port held by another program makes this fail.
    if (const int error = socket.Bind({platform::kAnyAddress, port_}); error != 0) {
        if (error == platform::kAddressInUse)
            throw SocketError("Could not bind socket. Address and port are already in use.");
        throw SocketError(SocketErrorText(error));
    }
    platform::Endpoint local;
    if (socket.LocalEndpoint(local) == 0) port_ = local.port;
    // Any smaller buffer still works; it only holds fewer waiting replies.
    socket.RequestReceiveBuffer(kSocketReceiveBuffer);
    if (waker_.Open() != 0) throw SocketError("Cannot allocate socket.");

    socket_ = std::move(socket);
    stop_ = false;
    loopEnded_ = false;
    handover_ = std::make_shared<Handover>(context_, handler_);
    thread_ = std::thread([this] { ReceiveLoop(); });
    if (const int error = socket_.EnableBroadcast(); error != 0) {
        Close();
        check(error);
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
    while (!stop_) {
        const platform::Readiness ready = platform::WaitReadable(socket_, waker_, kWaitSlice);
        if (stop_) break;
        if (ready != platform::Readiness::Readable) continue;
        const platform::Received r = socket_.ReceiveFrom(buffer);
        // Receive errors drop the datagram; so does a datagram longer than
        // the buffer.
        if (r.kind != platform::Received::Kind::Datagram) continue;
        handover_->Deliver(buffer.substr(0, r.size));
    }
    loopEnded_ = true;
    handover_->Wake();
}

}  // namespace orvalis::config
