// The console's TCP client: one IPv4 connection on a non-blocking socket,
// driven by the event loop of the thread that owns it. Opening returns at
// once; the name lookup runs on a worker thread and every event is raised
// on the owner's thread, one at a time.
#pragma once

#include "core/Errors.h"
#include "system/Ipv4.h"
#include "system/Stream.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QSocketNotifier;
class QTimer;

namespace orvalis::manager {

// The kind of operation that failed, carried by OnError.
enum class ErrorEvent { General, Send, Receive, Connect, Disconnect, Accept, Lookup };

enum class Phase { Closed, LookingUp, Connecting, Connected };

// The most that one Read takes from the socket.
inline constexpr std::size_t kMaxReceive = 256 * 1024;

// The error number reported for an open with an empty host.
inline constexpr int kNoAddressError = 1110;

using system::LookupResult;

// What the client asks of the system, replaceable where a test needs a
// failure the loopback cannot produce.
struct SocketSystem {
    // Resolves a host name to one IPv4 address. Runs on a worker thread.
    std::function<LookupResult(const std::string& host)> resolve;
    // Connects the non-blocking socket: 0, or the system's error number
    // (one that system::WouldBlock accepts while the attempt goes on).
    std::function<int(system::StreamSocket& socket, std::uint32_t address, std::uint16_t port)> connect;
};

// The system's lookup and connect.
SocketSystem SystemSockets();

// "Windows socket error: <text> (<code>), on API '<api>'", the text being the
// system's for `code` (system::ErrorText).
std::string SocketErrorMessage(int code, std::string_view api);

class TcpClient : public QObject {
public:
    explicit TcpClient(QObject* parent = nullptr, SocketSystem system = SystemSockets());
    // Closes without raising any event.
    ~TcpClient() override;

    void SetHost(std::string host) { host_ = std::move(host); }
    const std::string& Host() const { return host_; }
    void SetPort(std::uint16_t port) { port_ = port; }
    std::uint16_t Port() const { return port_; }

    // Raises OnLookup, then resolves Host (a dotted IPv4 address stands for
    // itself and needs no lookup); then raises OnConnecting and connects.
    // The outcome arrives as events. Does nothing while connected. While a
    // lookup or an attempt is under way it abandons that one silently and
    // starts again with the current Host and Port, so that only one attempt
    // is ever alive.
    // Throws SocketError for a failure found before it returns: an empty host
    // ("No address specified") or a connect call that fails at once.
    void Open();
    // Takes a connection a board made to the console (BoardListener) as if
    // this client had opened it: ends whatever was under way silently, then
    // raises OnConnect and OnWrite as an open does. Host and Port stay.
    void Adopt(system::StreamSocket&& connection);
    // Ends the connection or the attempt under way and raises OnDisconnect;
    // in Closed does nothing.
    void Close();
    // Ends everything like close(), but raises no event.
    void Abandon();

    bool Connected() const { return connected_; }
    Phase CurrentPhase() const { return phase_; }

    // One non-blocking send of `bytes`; returns how many the socket took at
    // once. What it could not take is kept and sent, in order and before any
    // later bytes, when the socket can take data again; OnWrite is raised when
    // all of it has gone. Sends nothing and returns 0 unless connected.
    // Throws SocketError when the send fails (the connection is then closed).
    std::size_t Send(std::string_view bytes);
    // Bytes handed to send() that the socket has not taken yet.
    std::size_t PendingBytes() const { return pending_.size(); }

    // While paused, no Read is raised: the data waits in the socket (and the
    // peer is slowed down by TCP) until reading is resumed.
    void PauseReading(bool paused);

    // All bytes available on the socket now (possibly none).
    // Throws SocketError when the receive fails (the connection is then closed).
    std::string Receive();

    // Events. OnError may change the code; a code left non-zero makes the
    // client abandon the failed operation and report the failure: by throwing
    // from the call that found it, or through OnFailure when it was found by
    // the client itself while the event loop ran.
    std::function<void()> onLookup;
    std::function<void()> onConnecting;
    std::function<void()> onConnect;
    std::function<void()> onDisconnect;
    std::function<void()> onRead;
    std::function<void()> onWrite;
    std::function<void(ErrorEvent kind, int& code)> onError;
    std::function<void(const SocketError& failure)> onFailure;

private:
    struct Lookup;

    void LookupDone(const std::shared_ptr<Lookup>& lookup, LookupResult result);
    void StartConnect(std::uint32_t address);
    void Established();
    void Writable();
    void Readable();
    void Flush();
    // Raises OnError; returns the code the handler left.
    int ReportError(ErrorEvent kind, int code);
    // Sends or receives failed: Error, then Disconnect, then the throw.
    void FailConnection(ErrorEvent kind, int code, std::string_view api);
    void Report(const SocketError& failure);
    void StopConnectCheck();
    // Releases socket, notifiers, queue and lookup; sets Closed.
    void Release();

    SocketSystem system_;
    std::string host_;
    std::uint16_t port_ = 0;
    Phase phase_ = Phase::Closed;
    bool connected_ = false;
    bool readingPaused_ = false;
    bool errorNoticed_ = false;  // an error notice switched reading off for good
    system::StreamSocket socket_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    // Looks at an attempt under way now and then: where the system settles
    // it before the notifier is registered (wine refuses a loopback attempt
    // at once), the notifier hears nothing of it.
    QTimer* connectCheck_ = nullptr;
    std::string pending_;
    std::shared_ptr<Lookup> lookup_;
};

}  // namespace orvalis::manager
