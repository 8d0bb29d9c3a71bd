/*
 * Builds the main window first, since the other two take it or its UDP client, then connects them.
 */
#include "Programa.h"

namespace orvalis::config {

Programa::Programa(DeviceState& state, EndpointAddresses addresses)
    : frmPrincipal(state, std::move(addresses)),
      frmAguarde(&frmPrincipal),
      frmConfiguracoes(state, frmPrincipal.IdUDPClient1()) {
    frmPrincipal.SetAguarde(&frmAguarde);
    frmPrincipal.SetAbrirConfiguracoes([this] { frmConfiguracoes.Abrir(); });
}

}  // namespace orvalis::config
