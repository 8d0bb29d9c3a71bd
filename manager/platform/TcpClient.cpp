#include "platform/TcpClient.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace orvalis::manager {

namespace {

LookupResult resolveWithGetaddrinfo(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    LookupResult result;
    result.code = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (result.code == EAI_SYSTEM) result.code = errno;
    if (result.code == 0) {
        result.address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    return result;
}

std::string asynchronousError(int code) { return "Asynchronous socket error " + std::to_string(code); }

} // namespace

SocketSystem systemSockets() {
    return {resolveWithGetaddrinfo,
            [](int fd, const sockaddr* address, socklen_t length) { return ::connect(fd, address, length); }};
}

std::string socketErrorMessage(int code, std::string_view api) {
    const std::string text = code < 0 ? std::string(::gai_strerror(code)) : std::system_category().message(code);
    return "Windows socket error: " + text + " (" + std::to_string(code) + "), on API '" + std::string(api) + "'";
}

// One name lookup on its worker thread. The client lets go of it by clearing
// `owner` under the mutex; the worker posts its result only while `owner` is
// set, so nothing reaches a client that has abandoned the lookup or is gone.
struct TcpClient::Lookup {
    std::mutex mutex;
    TcpClient* owner = nullptr;
};

TcpClient::TcpClient(QObject* parent, SocketSystem system) : QObject(parent), system_(std::move(system)) {}

TcpClient::~TcpClient() { release(); }

void TcpClient::open() {
    if (phase_ == Phase::Connected) return;
    if (phase_ != Phase::Closed) release();

    phase_ = Phase::LookingUp;
    if (onLookup) onLookup();
    if (phase_ != Phase::LookingUp) return;

    if (host_.empty()) {
        const int code = reportError(ErrorEvent::Lookup, kNoAddressError);
        release();
        if (onDisconnect) onDisconnect();
        if (code != 0) throw SocketError("No address specified");
        return;
    }

    in_addr address{};
    if (::inet_pton(AF_INET, host_.c_str(), &address) == 1) {
        startConnect(address);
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
                owner, [owner, lookup, result] { owner->lookupDone(lookup, result); }, Qt::QueuedConnection);
    }).detach();
}

void TcpClient::lookupDone(const std::shared_ptr<Lookup>& lookup, LookupResult result) {
    if (lookup != lookup_) return;  // abandoned after the result was posted
    lookup_.reset();
    if (result.code != 0) {
        const int code = reportError(ErrorEvent::Lookup, result.code);
        release();
        if (onDisconnect) onDisconnect();
        if (code != 0) report(SocketError(socketErrorMessage(code, "ASync Lookup")));
        return;
    }
    try {
        startConnect(result.address);
    } catch (const SocketError& failure) {
        report(failure);
    }
}

void TcpClient::startConnect(in_addr address) {
    phase_ = Phase::Connecting;
    if (onConnecting) onConnecting();
    if (phase_ != Phase::Connecting) return;

    const char* api = "socket";
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ >= 0) {
        api = "connect";
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port_);
        peer.sin_addr = address;
        if (system_.connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
            established();
            return;
        }
        if (errno == EINPROGRESS) {
            writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
            connect(writeNotifier_, &QSocketNotifier::activated, this, [this] { writable(); });
            return;
        }
    }
    const int code = errno;
    release();
    if (onDisconnect) onDisconnect();
    throw SocketError(socketErrorMessage(code, api));
}

void TcpClient::established() {
    phase_ = Phase::Connected;
    connected_ = true;
    if (!writeNotifier_) {
        writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
        connect(writeNotifier_, &QSocketNotifier::activated, this, [this] { writable(); });
    }
    writeNotifier_->setEnabled(false);
    readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    readNotifier_->setEnabled(!readingPaused_);
    errorNoticed_ = false;
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] { readable(); });
    if (onConnect) onConnect();
    if (phase_ == Phase::Connected && onWrite) onWrite();
}

void TcpClient::writable() {
    if (phase_ == Phase::Connecting) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        if (error == 0) {
            established();
            return;
        }
        // The attempt failed: closed without a Disconnect event.
        release();
        const int code = reportError(ErrorEvent::Connect, error);
        if (code != 0) report(SocketError(asynchronousError(code)));
        return;
    }
    if (phase_ != Phase::Connected) return;
    try {
        flush();
    } catch (const SocketError& failure) {
        report(failure);
        return;
    }
    if (pending_.empty()) {
        writeNotifier_->setEnabled(false);
        if (onWrite) onWrite();
    }
}

void TcpClient::readable() {
    char probe;
    const ssize_t r = ::recv(fd_, &probe, 1, MSG_PEEK);
    if (r > 0) {
        if (onRead) onRead();
        return;
    }
    if (r == 0) {  // the peer has closed the connection
        release();
        if (onDisconnect) onDisconnect();
        return;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
    // An error notice on the established connection (a reset, for one). It
    // is dropped and the connection stays as it is: the next send fails, or
    // "close" ends it. Further notices would repeat it, so none are taken.
    const int error = errno;
    errorNoticed_ = true;
    readNotifier_->setEnabled(false);
    const int code = reportError(ErrorEvent::General, error);
    if (code != 0) report(SocketError(asynchronousError(code)));
}

void TcpClient::pauseReading(bool paused) {
    readingPaused_ = paused;
    if (readNotifier_ && !errorNoticed_) readNotifier_->setEnabled(!paused);
}

std::size_t TcpClient::send(std::string_view bytes) {
    if (!connected_) return 0;
    if (!pending_.empty()) {
        pending_.append(bytes);
        return 0;
    }
    std::size_t taken = 0;
    while (taken < bytes.size()) {
        const ssize_t r = ::send(fd_, bytes.data() + taken, bytes.size() - taken, MSG_NOSIGNAL);
        if (r >= 0) {
            taken += static_cast<std::size_t>(r);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        failConnection(ErrorEvent::Send, errno, "send");
        return 0;
    }
    if (taken < bytes.size()) {
        pending_.assign(bytes.substr(taken));
        writeNotifier_->setEnabled(true);
    }
    return taken;
}

void TcpClient::flush() {
    while (!pending_.empty()) {
        const ssize_t r = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
        if (r >= 0) {
            pending_.erase(0, static_cast<std::size_t>(r));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        failConnection(ErrorEvent::Send, errno, "send");
        return;
    }
}

std::string TcpClient::receive() {
    std::string data;
    if (!connected_ || fd_ < 0) return data;
    int available = 0;
    if (::ioctl(fd_, FIONREAD, &available) != 0) available = 0;
    // What is there now, not what keeps arriving while we read: a peer that
    // floods cannot hold the event loop here. A flood is also taken in
    // pieces of at most kMaxReceive bytes (the rest raises the next Read), so
    // that logging one piece never stalls the window.
    const std::size_t wanted =
        available > 0 ? std::min(static_cast<std::size_t>(available), kMaxReceive) : 1;
    // Read straight into the result.
    data.resize(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t r = ::recv(fd_, data.data() + got, wanted - got, 0);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0) break;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        failConnection(ErrorEvent::Receive, errno, "recv");
        return {};
    }
    data.resize(got);
    return data;
}

void TcpClient::close() {
    if (phase_ == Phase::Closed) return;
    release();
    if (onDisconnect) onDisconnect();
}

void TcpClient::abandon() { release(); }

int TcpClient::reportError(ErrorEvent kind, int code) {
    if (onError) onError(kind, code);
    return code;
}

void TcpClient::failConnection(ErrorEvent kind, int error, std::string_view api) {
    const int code = reportError(kind, error);
    if (code == 0) return;
    release();
    if (onDisconnect) onDisconnect();
    throw SocketError(socketErrorMessage(code, api));
}

void TcpClient::report(const SocketError& failure) {
    if (onFailure) onFailure(failure);
}

void TcpClient::release() {
    if (lookup_) {
        const std::lock_guard lock(lookup_->mutex);
        lookup_->owner = nullptr;
    }
    lookup_.reset();
    // A notifier may be the one whose signal is running: it is switched off
    // now and deleted once control is back in the event loop.
    for (QSocketNotifier** notifier : {&readNotifier_, &writeNotifier_}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pending_.clear();
    connected_ = false;
    phase_ = Phase::Closed;
}

} // namespace orvalis::manager
