#include "discovery/Forms.h"

namespace orvalis::config {

Forms::Forms(DeviceState& state, EndpointAddresses addresses)
    : frmPrincipal(state, std::move(addresses)),
      frmAguarde(&frmPrincipal),
      frmConfiguracoes(state, frmPrincipal.IdUDPClient1()) {
    frmPrincipal.SetWaitDialog(&frmAguarde);
    frmPrincipal.SetOpenSettings([this] { frmConfiguracoes.Abrir(); });
}

}  // namespace orvalis::config
