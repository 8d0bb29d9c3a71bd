#include "orvalis/Settings.h"

#include <memory>
#include <stdexcept>

#include "protocol/WriteCheck.h"
#include "settings/ControlTable.h"
#include "orvalis/OptionValues.h"

namespace orvalis::cli {

using config::Control;
using config::Tparametros;

// Built on the first call and kept until the program ends, so references and pointers to its rows
// stay valid. A new Setting needs a row here and a case in ParseChange.
const std::vector<SettingInfo>& Settings() {
    static const std::vector<SettingInfo> settings{
        {Setting::Ip, "ip", "A", "local IP address", Control::LocIPAdd, &Tparametros::LocIPAdd},
        {Setting::Mask, "mask", "M", "subnet mask", Control::SubNetMas, &Tparametros::SubNetMas},
        {Setting::Gateway, "gateway", "G", "gateway IP address", Control::GatIPAdd, &Tparametros::GatIPAdd},
        {Setting::Port, "port", "P", "local port (0-65535)", Control::LocPor, &Tparametros::LocPor},
        {Setting::Mode, "mode", "server|client", "operation mode", Control::OpeMod, &Tparametros::OpeMod},
        {Setting::RemoteIp, "remote-ip", "A", "remote IP address (client mode)", Control::RemIPAdd,
         &Tparametros::RemIPAdd},
        {Setting::RemotePort, "remote-port", "P", "remote port (0-65535)", Control::RemPor, &Tparametros::RemPor},
        {Setting::Dhcp, "dhcp", "on|off", "DHCP", Control::DHCP, &Tparametros::DHCP},
        {Setting::Inactivity, "inactivity", "MIN", "inactivity timeout in minutes (0-99)", Control::ConTim,
         &Tparametros::ConTim, "timeout"},
    };
    return settings;
}

const SettingInfo& InfoOf(Setting setting) {
    for (const auto& info : Settings())
        if (info.setting == setting) return info;
    // Reached only if a Setting has no row, which is a mistake in the program and not in the
    // user's input.
    throw std::logic_error("unknown setting");
}

// The match is exact and case-sensitive; "inactivity" and "timeout" find the same row. The null
// test on alias must come first, since comparing a string with a null pointer is undefined.
const SettingInfo* FindSetting(const std::string& name) {
    for (const auto& info : Settings())
        if (name == info.name || (info.alias && name == info.alias)) return &info;
    return nullptr;
}

// Each parser returns a normal spelling, so "02051" for a port becomes "2051" and "client" for the
// mode becomes "1". Differing relies on this.
Change ParseChange(Setting setting, const std::string& where, const std::string& value) {
    switch (setting) {
    case Setting::Ip:
    case Setting::Gateway:
    case Setting::RemoteIp: return {setting, ParseDotted(where, value)};
    case Setting::Mask: return {setting, ParseNetmask(where, value)};
    case Setting::Port:
    case Setting::RemotePort: return {setting, ParsePort(where, value)};
    case Setting::Mode: return {setting, ParseMode(where, value)};
    case Setting::Dhcp: return {setting, ParseOnOff(where, value)};
    case Setting::Inactivity: return {setting, ParseMinutes(where, value)};
    }
    throw std::logic_error("unknown setting");
}

// Compares as plain text, so a value in another spelling, such as "02051" against "2051", would
// count as a change.
std::vector<Change> Differing(const Tparametros& reported, const std::vector<Change>& changes) {
    std::vector<Change> differing;
    for (const Change& c : changes)
        if (reported.*InfoOf(c.setting).field != c.value) differing.push_back(c);
    return differing;
}

namespace {

// The board's record as the selected slot of a table of its own, loaded into
// the dialog's controls as opening the dialog loads it.
struct LoadedDialog {
    std::unique_ptr<config::DeviceState> state = std::make_unique<config::DeviceState>();
    config::DialogControls controls;

    explicit LoadedDialog(const Tparametros& reported) {
        // The record goes into slot 1, and the count and current index must point to it before
        // CarregarParametros runs, as the state is all it gets to load from.
        state->Equipamentos[1] = reported;
        state->TotalEquipamentos = 1;
        state->EquipamentoAtual = 1;
        config::CarregarParametros(*state, controls);
    }
    Tparametros& Slot() { return state->Equipamentos[1]; }
};

}  // namespace

config::ParameterDatagram BuildWrite(const Tparametros& reported, const std::vector<Change>& changes) {
    LoadedDialog dialog(reported);
    for (const Change& c : changes) {
        const Control control = InfoOf(c.setting).control;
        // A list box is set by entry number, so the code "1" picks entry 1. Other controls take
        // the text as typed and may refuse it.
        if (config::DefinitionOf(control).kind == config::ControlKind::ListBox)
            dialog.controls.Pick(control, std::stoi(c.value));
        else if (!dialog.controls.Retype(control, c.value))
            throw std::logic_error("the field refused a checked value");
    }
    // The changes so far exist only in the controls. Encoding reads the slot, so without this step
    // the changes would be missing from the datagram.
    config::GravarParametros(*dialog.state, dialog.controls);
    return config::CodificarParametros(dialog.Slot());
}

// Only the MAC address is stored back from the controls; no other field of the record enters the
// datagram.
config::ControlDatagram BuildOrder(const Tparametros& reported, std::string_view command) {
    LoadedDialog dialog(reported);
    config::GravarMAC(*dialog.state, dialog.controls);
    return config::MontarComando(command, dialog.Slot().MACAdd);
}

Tparametros Taken(const config::ParameterDatagram& write) { return config::AsReported(write); }

std::vector<std::string> AlteredByTheDialog(const Tparametros& reported, const config::ParameterDatagram& write,
                                            const std::vector<Change>& changes) {
    struct Field {
        const char* name;
        std::string Tparametros::*field;
    };
    // Also covers fields that no option can change, such as the baud-rate code, because the
    // dialog's store step may alter those as well.
    static const Field fields[] = {
        {"serial number", &Tparametros::SerialNumber},
        {"date", &Tparametros::Date},
        {"board code", &Tparametros::HarID},
        {"firmware version", &Tparametros::FirVer},
        {"DHCP", &Tparametros::DHCP},
        {"local IP address", &Tparametros::LocIPAdd},
        {"local port", &Tparametros::LocPor},
        {"gateway", &Tparametros::GatIPAdd},
        {"subnet mask", &Tparametros::SubNetMas},
        {"inactivity timeout", &Tparametros::ConTim},
        {"operation mode", &Tparametros::OpeMod},
        {"remote IP address", &Tparametros::RemIPAdd},
        {"remote port", &Tparametros::RemPor},
        {"baud-rate code", &Tparametros::SerBauRat},
        {"parity code", &Tparametros::SerPar},
        {"data-bits code", &Tparametros::SerDatBit},
        {"inter-character delay", &Tparametros::SerIntChaDel},
    };
    // Compares against the write decoded again, so both sides are in the form a board reports.
    const Tparametros taken = Taken(write);
    std::vector<std::string> altered;
    for (const Field& f : fields) {
        bool changed = false;
        // A setting belongs to a field when both name the same member of the record. Fields the
        // user asked to change are left out, even where the value differs.
        for (const Change& c : changes) changed = changed || InfoOf(c.setting).field == f.field;
        if (!changed && reported.*f.field != taken.*f.field)
            altered.push_back(std::string(f.name) + " " + reported.*f.field + " -> " + taken.*f.field);
    }
    return altered;
}

// Only the changed fields are passed on for comparison; differences elsewhere in the reply do not
// count.
bool ShowsChanges(const Tparametros& reply, const std::vector<Change>& changes) {
    std::vector<config::ExpectedField> expected;
    for (const Change& c : changes) expected.push_back({InfoOf(c.setting).field, c.value});
    return config::ReplyShows(reply, expected);
}

// A mode or DHCP code other than "0" or "1" is returned unchanged, so an unexpected value from a
// board stays visible.
std::string ValueText(Setting setting, const std::string& code) {
    if (setting == Setting::Mode) return code == "0" ? "server" : code == "1" ? "client" : code;
    if (setting == Setting::Dhcp) return code == "0" ? "off" : code == "1" ? "on" : code;
    return code;
}

std::string Describe(const Tparametros& reported, const std::vector<Change>& changes) {
    if (changes.empty()) return "none";
    std::string text;
    for (const Change& c : changes) {
        const SettingInfo& info = InfoOf(c.setting);
        if (!text.empty()) text += ", ";
        text += std::string(info.name) + " " + ValueText(c.setting, reported.*info.field) + " -> " +
                ValueText(c.setting, c.value);
    }
    return text;
}

}  // namespace orvalis::cli
