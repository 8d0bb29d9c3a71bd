/*
 * Moves the selected slot's fields into the dialog's controls and back, driven by one table that
 * pairs a control with a record field and a conversion. CarregarParametros walks the table to fill
 * the controls and then applies the mode rule; GravarParametros walks it the other way to store
 * them. A row added to the table therefore takes part in both directions. EquipamentoAtual must
 * name an existing slot before any of the load and store functions is called.
 */
#include "settings/ConfigControls.h"

#include <array>

#include "protocol/FieldText.h"
#include "text/IntegerText.h"

namespace orvalis::config {

namespace {

// How a field travels between the slot and its control.
enum class Form {
    Text,         // the text as it stands
    TrimmedText,  // stored trimmed
    Firmware,     // shown as the firmware text
    Index,        // a list box's index, stored as its decimal text
};

// The pointer to member names a field without naming a slot, so one constant table serves
// whichever slot is selected.
struct Binding {
    Control control;
    std::string Tparametros::*field;
    Form form;
};

// The load's and the store's order of steps.
constexpr std::array<Binding, 18> kBindings{{
    {Control::MACAdd, &Tparametros::MACAdd, Form::Text},
    {Control::SerialNumber, &Tparametros::SerialNumber, Form::TrimmedText},
    {Control::Date, &Tparametros::Date, Form::Text},
    {Control::HarID, &Tparametros::HarID, Form::Text},
    {Control::FirVer, &Tparametros::FirVer, Form::Firmware},
    {Control::DHCP, &Tparametros::DHCP, Form::Index},
    {Control::LocIPAdd, &Tparametros::LocIPAdd, Form::Text},
    {Control::LocPor, &Tparametros::LocPor, Form::TrimmedText},
    {Control::GatIPAdd, &Tparametros::GatIPAdd, Form::Text},
    {Control::SubNetMas, &Tparametros::SubNetMas, Form::Text},
    {Control::ConTim, &Tparametros::ConTim, Form::TrimmedText},
    {Control::OpeMod, &Tparametros::OpeMod, Form::Index},
    {Control::RemIPAdd, &Tparametros::RemIPAdd, Form::Text},
    {Control::RemPor, &Tparametros::RemPor, Form::TrimmedText},
    {Control::SerBauRat, &Tparametros::SerBauRat, Form::Index},
    {Control::SerPar, &Tparametros::SerPar, Form::Index},
    {Control::SerDatBit, &Tparametros::SerDatBit, Form::Index},
    {Control::SerIntChaDel, &Tparametros::SerIntChaDel, Form::TrimmedText},
}};

const Tparametros& Selected(const DeviceState& state) { return state.Equipamentos[state.EquipamentoAtual]; }
Tparametros& Selected(DeviceState& state) { return state.Equipamentos[state.EquipamentoAtual]; }

}  // namespace

std::string FirmwareText(const std::string& firVer) {
    std::string text;
    // Shorter versions keep the dot after their last character: "12" gives "1.2.", and an empty
    // one stays empty. Characters past the fourth are dropped, so FirVerFromFirmwareText cannot
    // bring them back.
    for (std::size_t k = 0; k < firVer.size() && k < 4; ++k) {
        text.push_back(firVer[k]);
        if (k < 3) text.push_back('.');
    }
    return text;
}

std::string FirVerFromFirmwareText(const std::string& text) {
    std::string firVer;
    for (std::size_t k = 0; k < text.size() && k < 7; k += 2) firVer.push_back(text[k]);
    return firVer;
}

void CarregarParametros(const DeviceState& state, ConfigControls& controls) {
    controls.ShowEthernetPage();
    for (const Binding& b : kBindings) {
        const std::string& value = Selected(state).*b.field;
        switch (b.form) {
        case Form::Text:
        case Form::TrimmedText: controls.SetText(b.control, value); break;
        case Form::Firmware: controls.SetText(b.control, FirmwareText(value)); break;
        case Form::Index: controls.SetItemIndex(b.control, text::TextoParaInteiro(value)); break;
        }
    }
    // SetItemIndex need not apply the mode rule (in DialogControls only Pick does), so the load
    // does it itself, from the slot's text and not from the list box.
    AplicarModoOperacao(controls, text::TextoParaInteiro(Selected(state).OpeMod));
}

void AplicarModoOperacao(ConfigControls& controls, std::int32_t mode) {
    // The -1 of a list without a selection also ends here and leaves the enabled states alone.
    if (mode != 0 && mode != 1) return;
    for (Control c : {Control::LblRemIPAdd, Control::RemIPAdd, Control::LblRemPor, Control::RemPor})
        controls.SetEnabled(c, mode == 1);
}

// Fields are stored one by one, so an exception from a control leaves the earlier fields already
// changed.
void GravarParametros(DeviceState& state, const ConfigControls& controls) {
    for (const Binding& b : kBindings) {
        std::string value;
        switch (b.form) {
        case Form::Text: value = controls.Text(b.control); break;
        // Blanks at either end stay out of the slot, whereas Form::Text above keeps them.
        case Form::TrimmedText: value = Trim(controls.Text(b.control)); break;
        case Form::Firmware: value = FirVerFromFirmwareText(controls.Text(b.control)); break;
        // With no entry selected the index is -1, and the slot receives the text "-1".
        case Form::Index: value = std::to_string(controls.ItemIndex(b.control)); break;
        }
        Selected(state).*b.field = std::move(value);
    }
}

void GravarMAC(DeviceState& state, const ConfigControls& controls) {
    // Takes the text as the MACAdd row of kBindings does, so both ways of storing leave the same
    // value.
    Selected(state).MACAdd = controls.Text(Control::MACAdd);
}

}  // namespace orvalis::config
