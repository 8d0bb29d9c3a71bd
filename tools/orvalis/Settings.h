#pragma once
// The network settings that `set` and `apply` change, and the write datagram
// for them: built as the configuration dialog's "Enviar" builds it after the
// operator has changed those fields, from the board's latest record.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Codec.h"
#include "settings/ConfigControls.h"
#include "protocol/Tparametros.h"

namespace orvalis::cli {

enum class Setting { Ip, Mask, Gateway, Port, Mode, RemoteIp, RemotePort, Dhcp, Inactivity };

struct SettingInfo {
    Setting setting;
    const char* name;         // the option without "--" and the CSV column
    const char* valueName;    // for the help
    const char* description;  // for the help
    config::Control control;
    std::string config::Tparametros::*field;
    const char* alias = nullptr;  // an older name, still accepted; the result table's word
};

// Every setting, in the order of the help and of the result table.
const std::vector<SettingInfo>& Settings();
const SettingInfo& InfoOf(Setting setting);
// The setting of an option or column name ("ip", "remote-ip", or an alias
// such as "timeout"); nullptr if none.
const SettingInfo* FindSetting(const std::string& name);

// One new value, in the form in which the board reports it (the decoder's
// text: "192.168.0.10", "2051", a mode or DHCP code "0"/"1").
struct Change {
    Setting setting;
    std::string value;
    bool operator==(const Change&) const = default;
};

// Checks the value given for a setting; throws UsageError naming `where`.
Change ParseChange(Setting setting, const std::string& where, const std::string& value);

// The changes that differ from what the board reported, in the order given.
std::vector<Change> Differing(const config::Tparametros& reported, const std::vector<Change>& changes);

// What "Enviar" sends for the board once these fields are changed: the
// record loaded into the dialog's controls, each changed field retyped or
// picked as the operator does, the controls stored back and encoded.
config::ParameterDatagram BuildWrite(const config::Tparametros& reported, const std::vector<Change>& changes);

// What "Re-iniciar" (RESET) or "Padrão" (DEFAU) sends for the board: the
// MAC address as the dialog loaded it, stored back and encoded.
config::ControlDatagram BuildOrder(const config::Tparametros& reported, std::string_view command);

// What the board reports for a datagram once it has taken it.
config::Tparametros Taken(const config::ParameterDatagram& write);

// Fields that the write carries otherwise than the board reported them
// although they were not changed, as "inactivity timeout 120 -> 12"; the
// dialog's store rules do this (a timeout shown in two places, a firmware
// version of five digits).
std::vector<std::string> AlteredByTheDialog(const config::Tparametros& reported, const config::ParameterDatagram& write,
                                            const std::vector<Change>& changes);

// Whether a reply shows every change. With DHCP on, the board's address,
// mask and gateway come from the DHCP server and are not compared.
bool ShowsChanges(const config::Tparametros& reply, const std::vector<Change>& changes);

// "ip 192.168.0.10 -> 192.168.0.20, port 2051 -> 2052" ("none" when empty).
std::string Describe(const config::Tparametros& reported, const std::vector<Change>& changes);

// The record's value of a setting as the command line writes it ("server",
// "on", "192.168.0.10").
std::string ValueText(Setting setting, const std::string& code);

}  // namespace orvalis::cli
