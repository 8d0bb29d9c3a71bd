#pragma once
// OrvalisConfig's three windows, created hidden in their order and wired
// together: the main window, the wait dialog, the configuration dialog.

#include "Tparametros.h"
#include "untAguarde.h"
#include "untConfiguracoes.h"
#include "untPrincipal.h"

namespace orvalis::config {

struct Programa {
    explicit Programa(DeviceState& state, EndpointAddresses addresses = {});

    TfrmPrincipal frmPrincipal;
    TfrmAguarde frmAguarde;
    TfrmConfiguracoes frmConfiguracoes;
};

}  // namespace orvalis::config
