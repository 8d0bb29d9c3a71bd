#include "Programa.h"

#include <QSocketNotifier>

#include "Sockets.h"

namespace orvalis::config {

Programa::Programa(DeviceState& state, EndpointAddresses addresses)
    : frmPrincipal(state, std::move(addresses)),
      frmAguarde(&frmPrincipal),
      frmConfiguracoes(state, frmPrincipal.IdUDPClient1()) {
    frmPrincipal.SetAguarde(&frmAguarde);
    frmPrincipal.SetAbrirConfiguracoes([this] { frmConfiguracoes.Abrir(); });
}

void CloseOnTerminationSignal(QWidget* window) {
    const platform::Handle requests = platform::WatchTerminationRequests();
    if (requests == platform::kNoHandle) return;
    auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        platform::DrainTerminationRequests();
        window->close();
    });
}

}  // namespace orvalis::config
