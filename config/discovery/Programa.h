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

// Closes the window (as its close box would) when the process is asked to
// end (SIGTERM or SIGINT; on Windows a console's Ctrl+C, Ctrl+Break or close),
// so the endpoints are closed properly.
void CloseOnTerminationSignal(QWidget* window);

}  // namespace orvalis::config
