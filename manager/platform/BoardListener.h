// The console's wait for a board that dials it (a board in client mode): a
// listening socket driven by the event loop of the thread that owns it.
// Every connection that arrives is taken at once: handed over while the
// console has none, otherwise refused (closed in order) and told, so that a
// second board never queues behind the first.
#pragma once

#include "core/ConnectionStatus.h"
#include "system/Ipv4.h"
#include "system/Listener.h"
#include "system/Stream.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class QSocketNotifier;

namespace orvalis::manager {

class BoardListener : public QObject {
public:
    explicit BoardListener(QObject* parent = nullptr);
    ~BoardListener() override;

    // Stops any wait and listens at `at`. Throws SocketError with the text
    // of the error box (the port held, and by whom where the system tells;
    // any other failure with the system's text); nothing is listening then.
    void Listen(ListenAt at);
    void Stop();
    bool Listening() const { return socket_.IsOpen(); }
    std::uint16_t Port() const { return port_; }

    // Whether the console has a connection now: the next one is refused.
    std::function<bool()> busy;
    // A connection to take (move it out of `connection`).
    std::function<void(system::StreamSocket& connection, system::Endpoint peer)> onAccept;
    std::function<void(system::Endpoint peer)> onRefused;

private:
    void Readable();

    system::ListeningSocket socket_;
    std::uint16_t port_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orvalis::manager
