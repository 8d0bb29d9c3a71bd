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

// OrvalisConfig's start-up in its QApplication, as main() does it (for the
// program and the screenshots alike): the Qt translations, the application's
// name and window icon (set once the event loop runs), the program's face,
// and no end when the last window closes (the main window's closing ends it).
void SetUpApplication();

struct Forms {
    explicit Forms(DeviceState& state, EndpointAddresses addresses = {});

    TfrmPrincipal frmPrincipal;
    TfrmAguarde frmAguarde;
    TfrmConfiguracoes frmConfiguracoes;
};

}  // namespace orvalis::config
