#include "platform/TcpClient.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "text/Ipv4Text.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace orvalis::manager {

namespace {

std::string AsynchronousError(int code) { return "Asynchronous socket error " + std::to_string(code); }

// How often an attempt under way is looked at besides its notifier.
constexpr int kConnectCheckMs = 50;

}  // namespace

SocketSystem SystemSockets() {
    return {system::Resolve, [](system::StreamSocket& socket, std::uint32_t address, std::uint16_t port) {
                return socket.Connect({address, port});
            }};
}

std::string SocketErrorMessage(int code, std::string_view api) {
    return "Windows socket error: " + system::ErrorText(code) + " (" + std::to_string(code) + "), on API '" +
           std::string(api) + "'";
}

// One name lookup on its worker thread. The client lets go of it by clearing
// `owner` under the mutex; the worker posts its result only while `owner` is
// set, so nothing reaches a client that has abandoned the lookup or is gone.
struct TcpClient::Lookup {
    std::mutex mutex;
    TcpClient* owner = nullptr;
};

TcpClient::TcpClient(QObject* parent, SocketSystem system) : QObject(parent), system_(std::move(system)) {}

TcpClient::~TcpClient() { Release(); }

void TcpClient::Open() {
    if (phase_ == Phase::Connected) return;
    if (phase_ != Phase::Closed) Release();

    phase_ = Phase::LookingUp;
    if (onLookup) onLookup();
    if (phase_ != Phase::LookingUp) return;

    if (host_.empty()) {
        const int code = ReportError(ErrorEvent::Lookup, kNoAddressError);
        Release();
        if (onDisconnect) onDisconnect();
        if (code != 0) throw SocketError("No address specified");
        return;
    }

    if (const std::optional<std::uint32_t> address = text::ParseIpv4(host_)) {
        StartConnect(*address);
        return;
    }

    auto lookup = std::make_shared<Lookup>();
    lookup->owner = this;
    lookup_ = lookup;
    std::thread([lookup, host = host_, resolve = system_.resolve] {
        const LookupResult result = resolve(host);
        const std::lock_guard lock(lookup->mutex);
        if (TcpClient* owner = lookup->owner)
            QMetaObject::invokeMethod(
                owner, [owner, lookup, result] { owner->LookupDone(lookup, result); }, Qt::QueuedConnection);
    }).detach();
}

void TcpClient::LookupDone(const std::shared_ptr<Lookup>& lookup, LookupResult result) {
    if (lookup != lookup_) return;  // abandoned after the result was posted
    lookup_.reset();
    if (result.code != 0) {
        const int code = ReportError(ErrorEvent::Lookup, result.code);
        Release();
        if (onDisconnect) onDisconnect();
        if (code != 0) Report(SocketError(SocketErrorMessage(code, "ASync Lookup")));
        return;
    }
    try {
        StartConnect(result.address);
    } catch (const SocketError& failure) {
        Report(failure);
    }
}

void TcpClient::StartConnect(std::uint32_t address) {
    phase_ = Phase::Connecting;
    if (onConnecting) onConnecting();
    if (phase_ != Phase::Connecting) return;

    const char* api = "socket";
    int code = socket_.Open();
    if (code == 0) {
        api = "connect";
        code = system_.connect(socket_, address, port_);
        if (code == 0) {
            Established();
            return;
        }
        if (system::WouldBlock(code)) {
            writeNotifier_ = new QSocketNotifier(socket_.NativeHandle(), QSocketNotifier::Write, this);
            connect(writeNotifier_, &QSocketNotifier::activated, this, [this] { Writable(); });
            connectCheck_ = new QTimer(this);
            connect(connectCheck_, &QTimer::timeout, this, [this] {
                if (phase_ == Phase::Connecting && !system::WouldBlock(socket_.ConnectOutcome())) Writable();
            });
            connectCheck_->start(kConnectCheckMs);
            return;
        }
    }
    Release();
    if (onDisconnect) onDisconnect();
    throw SocketError(SocketErrorMessage(code, api));
}

void TcpClient::Established() {
    phase_ = Phase::Connected;
    connected_ = true;
    StopConnectCheck();
    if (!writeNotifier_) {
        writeNotifier_ = new QSocketNotifier(socket_.NativeHandle(), QSocketNotifier::Write, this);
        connect(writeNotifier_, &QSocketNotifier::activated, this, [this] { Writable(); });
    }
    writeNotifier_->setEnabled(false);
    readNotifier_ = new QSocketNotifier(socket_.NativeHandle(), QSocketNotifier::Read, this);
    readNotifier_->setEnabled(!readingPaused_);
    errorNoticed_ = false;
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] { Readable(); });
    if (onConnect) onConnect();
    if (phase_ == Phase::Connected && onWrite) onWrite();
}

void TcpClient::Writable() {
    if (phase_ == Phase::Connecting) {
        const int error = socket_.ConnectOutcome();
        if (system::WouldBlock(error)) return;  // not settled yet
        if (error == 0) {
            Established();
            return;
        }
        // The attempt failed: closed without a Disconnect event.
        Release();
        const int code = ReportError(ErrorEvent::Connect, error);
        if (code != 0) Report(SocketError(AsynchronousError(code)));
        return;
    }
    if (phase_ != Phase::Connected) return;
    try {
        Flush();
    } catch (const SocketError& failure) {
        Report(failure);
        return;
    }
    if (pending_.empty()) {
        writeNotifier_->setEnabled(false);
        if (onWrite) onWrite();
    }
}

void TcpClient::Readable() {
    char probe;
    std::size_t got = 0;
    const int error = socket_.Peek(&probe, 1, got);
    if (error == 0 && got > 0) {
        if (onRead) onRead();
        return;
    }
    if (error == 0) {  // the peer has closed the connection
        Release();
        if (onDisconnect) onDisconnect();
        return;
    }
    if (system::WouldBlock(error)) return;
    // An error notice on the established connection (a reset, for one). It
    // is dropped and the connection stays as it is: the next send fails, or
    // "close" ends it. Further notices would repeat it, so none are taken.
    errorNoticed_ = true;
    readNotifier_->setEnabled(false);
    const int code = ReportError(ErrorEvent::General, error);
    if (code != 0) Report(SocketError(AsynchronousError(code)));
}

void TcpClient::PauseReading(bool paused) {
    readingPaused_ = paused;
    if (readNotifier_ && !errorNoticed_) readNotifier_->setEnabled(!paused);
}

std::size_t TcpClient::Send(std::string_view bytes) {
    if (!connected_) return 0;
    if (!pending_.empty()) {
        pending_.append(bytes);
        return 0;
    }
    std::size_t taken = 0;
    while (taken < bytes.size()) {
        std::size_t sent = 0;
        const int error = socket_.Send(bytes.substr(taken), sent);
        if (error == 0 && sent > 0) {
            taken += sent;
            continue;
        }
        if (error == 0 || system::WouldBlock(error)) break;
        FailConnection(ErrorEvent::Send, error, "send");
        return 0;
    }
    if (taken < bytes.size()) {
        pending_.assign(bytes.substr(taken));
        writeNotifier_->setEnabled(true);
    }
    return taken;
}

void TcpClient::Flush() {
    while (!pending_.empty()) {
        std::size_t sent = 0;
        const int error = socket_.Send(pending_, sent);
        if (error == 0 && sent > 0) {
            pending_.erase(0, sent);
            continue;
        }
        if (error == 0 || system::WouldBlock(error)) return;
        FailConnection(ErrorEvent::Send, error, "send");
        return;
    }
}

std::string TcpClient::Receive() {
    std::string data;
    if (!connected_ || !socket_.IsOpen()) return data;
    // What is there now, not what keeps arriving while we read: a peer that
    // floods cannot hold the event loop here. A flood is also taken in
    // pieces of at most kMaxReceive bytes (the rest raises the next Read), so
    // that logging one piece never stalls the window.
    const std::size_t available = socket_.Available();
    const std::size_t wanted = available > 0 ? std::min(available, kMaxReceive) : 1;
    // Read straight into the result.
    data.resize(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        std::size_t n = 0;
        const int error = socket_.Receive(data.data() + got, wanted - got, n);
        if (error == 0 && n > 0) {
            got += n;
            continue;
        }
        if (error == 0 || system::WouldBlock(error)) break;
        FailConnection(ErrorEvent::Receive, error, "recv");
        return {};
    }
    data.resize(got);
    return data;
}

void TcpClient::Adopt(system::StreamSocket&& connection) {
    Release();
    socket_ = std::move(connection);
    Established();
}

void TcpClient::Close() {
    if (phase_ == Phase::Closed) return;
    Release();
    if (onDisconnect) onDisconnect();
}

void TcpClient::Abandon() { Release(); }

int TcpClient::ReportError(ErrorEvent kind, int code) {
    if (onError) onError(kind, code);
    return code;
}

void TcpClient::FailConnection(ErrorEvent kind, int error, std::string_view api) {
    const int code = ReportError(kind, error);
    if (code == 0) return;
    Release();
    if (onDisconnect) onDisconnect();
    throw SocketError(SocketErrorMessage(code, api));
}

void TcpClient::Report(const SocketError& failure) {
    if (onFailure) onFailure(failure);
}

void TcpClient::StopConnectCheck() {
    // The timer may be the one whose signal is running.
    if (!connectCheck_) return;
    connectCheck_->stop();
    connectCheck_->deleteLater();
    connectCheck_ = nullptr;
}

void TcpClient::Release() {
    if (lookup_) {
        const std::lock_guard lock(lookup_->mutex);
        lookup_->owner = nullptr;
    }
    lookup_.reset();
    // A notifier may be the one whose signal is running: it is switched off
    // now and deleted once control is back in the event loop.
    StopConnectCheck();
    for (QSocketNotifier** notifier : {&readNotifier_, &writeNotifier_}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
    socket_.Close();
    pending_.clear();
    connected_ = false;
    phase_ = Phase::Closed;
}

}  // namespace orvalis::manager
