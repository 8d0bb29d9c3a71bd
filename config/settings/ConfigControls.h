#pragma once
// Loading the selected slot into the configuration dialog's controls and
// storing them back, the firmware text, and the operation-mode rule. The
// dialog is seen through ConfigControls, so these rules run without widgets.

#include <cstdint>
#include <string>

#include "protocol/Tparametros.h"

namespace orvalis::config {

// The 18 bound controls, in the order the load and the store visit them,
// and the two labels the mode rule switches besides their controls.
enum class Control {
    MACAdd,
    SerialNumber,
    Date,
    HarID,
    FirVer,
    DHCP,
    LocIPAdd,
    LocPor,
    GatIPAdd,
    SubNetMas,
    ConTim,
    OpeMod,
    RemIPAdd,
    RemPor,
    SerBauRat,
    SerPar,
    SerDatBit,
    SerIntChaDel,
    LblRemIPAdd,
    LblRemPor,
};

// What the load and the store need of the dialog. Texts are Windows-1252.
class ConfigControls {
public:
    virtual ~ConfigControls() = default;
    virtual void ShowEthernetPage() = 0;
    // Sets a text control by the rules of its kind (a masked edit fits it).
    virtual void SetText(Control control, const std::string& text) = 0;
    virtual std::string Text(Control control) const = 0;
    // A list box's selected index; -1 when no entry is selected.
    virtual void SetItemIndex(Control control, int index) = 0;
    virtual int ItemIndex(Control control) const = 0;
    virtual void SetEnabled(Control control, bool enabled) = 0;
};

// The firmware version as shown: its first four characters, each of the
// first three followed by "." ("1203" -> "1.2.0.3", "100" -> "1.0.0.").
std::string FirmwareText(const std::string& firVer);
// The inverse: the characters at positions 1, 3, 5 and 7, as far as they go.
std::string FirVerFromFirmwareText(const std::string& text);

// Fills the 18 bound controls from slot EquipamentoAtual (looked up afresh at
// every step), then applies the mode rule with the slot's OpeMod. A list
// field that does not convert ends the load there with ConversionError; the
// controls of the later steps and the mode rule are then left as they were.
void CarregarParametros(const DeviceState& state, ConfigControls& controls);

// Mode 0 disables the remote IP address and port and their labels, mode 1
// enables them; any other mode changes nothing.
void AplicarModoOperacao(ConfigControls& controls, std::int32_t mode);

// Copies the 18 bound controls into slot EquipamentoAtual: ports, timeout,
// delay and serial number trimmed, list boxes as their decimal index.
void GravarParametros(DeviceState& state, const ConfigControls& controls);

// Copies only the MAC address text, untrimmed, into slot EquipamentoAtual.
void GravarMAC(DeviceState& state, const ConfigControls& controls);

}  // namespace orvalis::config
