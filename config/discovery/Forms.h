#pragma once
// OrvalisConfig's three windows, created hidden in their order and wired
// together: the main window, the wait dialog, the configuration dialog.

#include <QFont>

#include "protocol/Tparametros.h"
#include "discovery/untAguarde.h"
#include "settings/untConfiguracoes.h"
#include "discovery/untPrincipal.h"

namespace orvalis::config {

// The program's text face: Liberation Sans, or on Windows (which has none)
// Arial, with its widths, so that the captions fit the fixed geometry alike.
QFont ProgramFont();

struct Forms {
    explicit Forms(DeviceState& state, EndpointAddresses addresses = {});

    TfrmPrincipal frmPrincipal;
    TfrmAguarde frmAguarde;
    TfrmConfiguracoes frmConfiguracoes;
};

}  // namespace orvalis::config
