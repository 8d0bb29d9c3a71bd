#include "settings/ControlTable.h"

#include <stdexcept>

namespace orvalis::config {

namespace {

constexpr const char* kMacMask = "AA:AA:AA:AA:AA:AA;1; ";
constexpr const char* kIpMask = "999.999.999.999;1; ";
constexpr const char* kPortMask = "99999;1; ";
constexpr const char* kDelayMask = "999;1; ";
constexpr const char* kTimeoutMask = "99;1; ";

ControlDefinition Masked(const char* mask, bool enabled = true) {
    return {ControlKind::MaskedEdit, mask, {}, -1, enabled};
}
ControlDefinition Plain() { return {ControlKind::PlainEdit, nullptr, {}, -1, false}; }
ControlDefinition List(std::vector<std::string> entries, int initial) {
    return {ControlKind::ListBox, nullptr, std::move(entries), initial, true};
}
ControlDefinition Label(bool enabled) { return {ControlKind::Label, nullptr, {}, -1, enabled}; }

// In the order of Control. The entries are Windows-1252 bytes.
const std::array<ControlDefinition, static_cast<std::size_t>(Control::LblRemPor) + 1>& Definitions() {
    static const std::array<ControlDefinition, static_cast<std::size_t>(Control::LblRemPor) + 1> definitions{{
        Masked(kMacMask, false),                        // MACAdd
        Plain(),                                        // SerialNumber
        Plain(),                                        // Date
        Plain(),                                        // HarID
        Plain(),                                        // FirVer
        List({"0- Desabilitado", "1- Habilitado"}, 0),  // DHCP
        Masked(kIpMask),                                // LocIPAdd
        Masked(kPortMask),                              // LocPor
        Masked(kIpMask),                                // GatIPAdd
        Masked(kIpMask),                                // SubNetMas
        Masked(kTimeoutMask),                           // ConTim
        List({"0- Servidor", "1- Cliente"}, 0),         // OpeMod
        Masked(kIpMask, false),                         // RemIPAdd
        Masked(kPortMask, false),                       // RemPor
        List({"1- 2400 bps", "2- 4800 bps", "3- 9600 bps", "4- 19200 bps", "5- 38400 bps", "6- 57600 bps",
              "7- 115200 bps"},
             4),  // SerBauRat
        List({" 0- Sem paridade", "1- Paridade par", "2- Paridade \xEDmpar", "3- Paridade marca",
              "4- Paridade espa\xE7o"},
             0),                 // SerPar
        List({"1- 8 bits"}, 0),  // SerDatBit
        Masked(kDelayMask),      // SerIntChaDel
        Label(false),            // LblRemIPAdd
        Label(false),            // LblRemPor
    }};
    return definitions;
}

}  // namespace

const ControlDefinition& DefinitionOf(Control control) { return Definitions().at(static_cast<std::size_t>(control)); }

DialogControls::DialogControls() {
    for (std::size_t k = 0; k < controls_.size(); ++k) {
        const ControlDefinition& definition = Definitions()[k];
        State& s = controls_[k];
        s.enabled = definition.initiallyEnabled;
        if (definition.kind == ControlKind::MaskedEdit) s.masked.emplace(definition.mask);
        if (definition.kind == ControlKind::ListBox) {
            s.list.emplace(definition.entries);
            s.list->SetItemIndex(definition.initialIndex);
        }
    }
}

DialogControls::State& DialogControls::At(Control control) { return controls_.at(static_cast<std::size_t>(control)); }
const DialogControls::State& DialogControls::At(Control control) const {
    return controls_.at(static_cast<std::size_t>(control));
}

void DialogControls::SetText(Control control, const std::string& text) {
    State& s = At(control);
    if (s.masked)
        s.masked->SetText(text);
    else
        s.plain = text;
}

std::string DialogControls::Text(Control control) const {
    const State& s = At(control);
    if (s.masked) return s.masked->Text();
    if (s.list) return s.list->Text();
    return s.plain;
}

void DialogControls::SetItemIndex(Control control, int index) {
    State& s = At(control);
    if (!s.list) throw std::logic_error("not a list box");
    s.list->SetItemIndex(index);
}

int DialogControls::ItemIndex(Control control) const {
    const State& s = At(control);
    if (!s.list) throw std::logic_error("not a list box");
    return s.list->ItemIndex();
}

void DialogControls::SetEnabled(Control control, bool enabled) { At(control).enabled = enabled; }
bool DialogControls::Enabled(Control control) const { return At(control).enabled; }

bool DialogControls::Retype(Control control, const std::string& text) {
    State& s = At(control);
    if (!s.masked) {
        s.plain = text;
        return true;
    }
    s.masked->Select(0, s.masked->Text().size());
    for (char c : text)
        if (!s.masked->Type(c)) return false;
    return true;
}

void DialogControls::Pick(Control control, int index) {
    State& s = At(control);
    if (!s.list) throw std::logic_error("not a list box");
    if (s.list->Pick(index) && control == Control::OpeMod) AplicarModoOperacao(*this, s.list->ItemIndex());
}

}  // namespace orvalis::config
