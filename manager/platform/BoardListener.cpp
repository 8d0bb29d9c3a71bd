#include "platform/BoardListener.h"

#include "core/Errors.h"
#include "system/Error.h"
#include "system/PortHolder.h"

#include <QSocketNotifier>

namespace orvalis::manager {

BoardListener::BoardListener(QObject* parent) : QObject(parent) {}

BoardListener::~BoardListener() { Stop(); }

void BoardListener::Listen(ListenAt at) {
    // A wait under way goes on when the new one cannot start (unless it is
    // the wait on that very port).
    system::ListeningSocket next;
    if (const int error = next.Listen({at.address, at.port})) {
        if (error == system::kAddressInUse) throw SocketError(PortHeldMessage(at.port, system::TcpPortHolder(at.port)));
        throw SocketError(ListenFailedMessage(at.port, system::ErrorText(error)));
    }
    Stop();
    socket_ = std::move(next);
    port_ = at.port;
    notifier_ = new QSocketNotifier(socket_.NativeHandle(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Readable(); });
}

void BoardListener::Stop() {
    if (notifier_) {
        // It may be the notifier whose signal is running.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    socket_.Close();
}

void BoardListener::Readable() {
    // Everything waiting now; a connection that went before it was taken
    // (reset in the queue) is skipped.
    while (socket_.IsOpen()) {
        system::StreamSocket connection;
        system::Endpoint peer;
        const int error = socket_.Accept(connection, peer);
        if (system::WouldBlock(error)) return;
        if (error != 0) continue;
        if (busy && busy()) {
            connection.Close();
            if (onRefused) onRefused(peer);
        } else if (onAccept) {
            onAccept(connection, peer);
        }
    }
}

}  // namespace orvalis::manager
