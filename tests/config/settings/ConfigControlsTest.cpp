// Load and store rules of the configuration dialog, against a stand-in for
// its controls that keeps what it is given.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Boards.h"
#include "settings/ConfigControls.h"
#include "text/IntegerText.h"

namespace orvalis::config {
namespace {

struct FirmwareCase {
    std::string firVer;
    std::string shown;
    std::string stored;
};

class Firmware : public testing::TestWithParam<FirmwareCase> {};

TEST_P(Firmware, ShownAndStoredBack) {
    // The second call gets the expected shown text, not the first call's result, so each direction
    // passes or fails by itself.
    EXPECT_EQ(FirmwareText(GetParam().firVer), GetParam().shown);
    EXPECT_EQ(FirVerFromFirmwareText(GetParam().shown), GetParam().stored);
}

// Four characters at most are shown, with a point after each of the first three. Shorter versions
// therefore end in a point: "100" gives "1.0.0." and "7" gives "7.", while an empty text stays
// empty.
INSTANTIATE_TEST_SUITE_P(Versions, Firmware,
                         testing::Values(FirmwareCase{"1000", "1.0.0.0", "1000"},
                                         FirmwareCase{"1203", "1.2.0.3", "1203"},
                                         FirmwareCase{"12345", "1.2.3.4", "1234"}, FirmwareCase{"100", "1.0.0.", "100"},
                                         FirmwareCase{"7", "7.", "7"}, FirmwareCase{"", "", ""}));

TEST(FirmwareStore, TakesEveryOtherCharacterOfAnEditedText) {
    // The characters are taken by position, without looking for points: the first, third, fifth
    // and seventh. "123456789" gives "1357", so the 9 in ninth place is dropped and four
    // characters remain the limit.
    EXPECT_EQ(FirVerFromFirmwareText("1.2"), "12");
    EXPECT_EQ(FirVerFromFirmwareText("123456789"), "1357");
}

// Keeps texts, indices and enabled states; "old" marks what a control
// showed before the load.
class Controls : public ConfigControls {
public:
    Controls() {
        // The loop seeds the enumerators numbered from 0 to LblRemPor. A control numbered beyond
        // that would have no entry here, and reading its text or index would throw.
        for (int c = 0; c <= static_cast<int>(Control::LblRemPor); ++c) {
            texts[static_cast<Control>(c)] = "old";
            // No board used here loads the index 77, so finding it later means that the load did
            // not reach the control.
            indices[static_cast<Control>(c)] = 77;
            enabled[static_cast<Control>(c)] = false;
        }
    }
    void ShowEthernetPage() override { ethernetShown = true; }
    void SetText(Control c, const std::string& t) override { texts[c] = t; }
    // at() works on a const map and throws for a control without an entry, where operator[] would
    // add an empty one.
    std::string Text(Control c) const override { return texts.at(c); }
    void SetItemIndex(Control c, int i) override { indices[c] = i; }
    int ItemIndex(Control c) const override { return indices.at(c); }
    void SetEnabled(Control c, bool e) override { enabled[c] = e; }

    std::map<Control, std::string> texts;
    std::map<Control, int> indices;
    std::map<Control, bool> enabled;
    bool ethernetShown = false;
};

// Board A of Boards.h, in client mode.
Tparametros Board() {
    // Going through the decoder gives the field texts in its own forms. The temporary state is
    // dropped; the copy of slot 1 remains.
    DeviceState decoded;
    testsupport::Discover(decoded, 1, testsupport::ReplyA());
    Tparametros b = decoded.Equipamentos[1];
    // In client mode the mode rule must enable the remote controls, which Controls starts
    // disabled. In server mode a rule that never ran would leave the same picture.
    b.OpeMod = "1";
    return b;
}

TEST(Load, FillsEveryControlFromTheSelectedSlotThenAppliesTheMode) {
    DeviceState state;
    // The other slots keep their default values, so a load that read a slot other than
    // EquipamentoAtual would not show these texts.
    state.Equipamentos[3] = Board();
    state.EquipamentoAtual = 3;
    Controls controls;
    CarregarParametros(state, controls);
    EXPECT_TRUE(controls.ethernetShown);
    EXPECT_EQ(controls.texts[Control::MACAdd], "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(controls.texts[Control::FirVer], "1.2.0.3");
    EXPECT_EQ(controls.texts[Control::ConTim], "120");  // the masked edit fits it
    EXPECT_EQ(controls.indices[Control::DHCP], 0);
    EXPECT_EQ(controls.indices[Control::SerBauRat], 4);
    EXPECT_TRUE(controls.enabled[Control::LblRemIPAdd]);
    EXPECT_TRUE(controls.enabled[Control::RemPor]);
}

// A list field that does not convert ends the load at its step: the
// controls before it show the new board, it and the later ones what they
// showed before, and the mode rule does not run.
struct FailingField {
    const char* name;
    // Points to the member to spoil, so that one test body serves all the list fields.
    std::string Tparametros::*field;
    Control control;
};

// In the load's order: a bad DHCP leaves five controls loaded before it, a bad OpeMod eleven and a
// bad SerDatBit sixteen.
const FailingField kFailingFields[] = {
    {"DHCP", &Tparametros::DHCP, Control::DHCP},
    {"OpeMod", &Tparametros::OpeMod, Control::OpeMod},
    {"SerBauRat", &Tparametros::SerBauRat, Control::SerBauRat},
    {"SerPar", &Tparametros::SerPar, Control::SerPar},
    {"SerDatBit", &Tparametros::SerDatBit, Control::SerDatBit},
};

class FailingLoad : public testing::TestWithParam<FailingField> {};

TEST_P(FailingLoad, StopsAtTheFailingStep) {
    const FailingField& f = GetParam();
    DeviceState state;
    state.Equipamentos[1] = Board();
    state.Equipamentos[1].*f.field = "x";
    state.EquipamentoAtual = 1;
    Controls controls;
    try {
        CarregarParametros(state, controls);
        // FAIL leaves the test at once, so the checks below run only after a ConversionError was
        // caught.
        FAIL() << "no ConversionError";
    } catch (const text::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
    }
    // The load's order of steps.
    const Control order[] = {Control::MACAdd,    Control::SerialNumber, Control::Date,      Control::HarID,
                             Control::FirVer,    Control::DHCP,         Control::LocIPAdd,  Control::LocPor,
                             Control::GatIPAdd,  Control::SubNetMas,    Control::ConTim,    Control::OpeMod,
                             Control::RemIPAdd,  Control::RemPor,       Control::SerBauRat, Control::SerPar,
                             Control::SerDatBit, Control::SerIntChaDel};
    // Turns false at the failing control before that control is compared, so the failing control
    // itself counts as not loaded.
    bool before = true;
    for (Control c : order) {
        if (c == f.control) before = false;
        // An edit changes its text and a list box its index, so either change counts as loaded.
        // This needs board values that are never "old" or 77.
        const bool loaded = controls.texts[c] != "old" || controls.indices[c] != 77;
        EXPECT_EQ(loaded, before) << "control " << static_cast<int>(c);
    }
    // The board is in client mode, so a mode rule that had run would have enabled the four remote
    // controls.
    for (const auto& [control, on] : controls.enabled) EXPECT_FALSE(on) << static_cast<int>(control);
}

// googletest needs unique test names of letters, digits and underscores; the names in the table
// keep to that.
INSTANTIATE_TEST_SUITE_P(ListFields, FailingLoad, testing::ValuesIn(kFailingFields),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    const char* name;
    std::int32_t mode;
    // The state given to the four remote controls first; after is the state the rule must leave
    // them in.
    bool before;
    bool after;
};

class Mode : public testing::TestWithParam<ModeCase> {};

TEST_P(Mode, SwitchesTheRemoteControlsAndTheirLabels) {
    Controls controls;
    const Control remote[] = {Control::LblRemIPAdd, Control::RemIPAdd, Control::LblRemPor, Control::RemPor};
    for (Control c : remote) controls.enabled[c] = GetParam().before;
    AplicarModoOperacao(controls, GetParam().mode);
    for (Control c : remote) EXPECT_EQ(controls.enabled[c], GetParam().after) << static_cast<int>(c);
    // A control outside the remote group starts disabled and must stay so, also when client mode
    // enables the others.
    EXPECT_FALSE(controls.enabled[Control::LocIPAdd]);
}

// Modes other than 0 and 1 must leave the controls alone. Modes -1 and 2 run from both states,
// since one start could not tell "untouched" from "set". 256 starts enabled because, cut to a
// byte, it would be 0 and disable them.
INSTANTIATE_TEST_SUITE_P(
    Modes, Mode,
    testing::Values(ModeCase{"server_disables", 0, true, false}, ModeCase{"client_enables", 1, false, true},
                    ModeCase{"none_leaves_enabled", -1, true, true}, ModeCase{"none_leaves_disabled", -1, false, false},
                    ModeCase{"two_leaves_enabled", 2, true, true}, ModeCase{"two_leaves_disabled", 2, false, false},
                    ModeCase{"large", 256, true, true}, ModeCase{"negative", -5, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each bound control's text as the dialog reads it, and the field's text
// after the store.
struct StoreCase {
    Control control;
    std::string Tparametros::*field;
    std::string shown;  // for list boxes the index in decimal
    std::string stored;
};

TEST(Store, TrimsWhereTheRulesSayAndWritesIndicesInDecimal) {
    // The MAC address, IP addresses, date and board code keep their blanks. The serial number,
    // ports, timeout and character interval lose them at both ends, the tab included, so a blank
    // port is stored as an empty text.
    const StoreCase cases[] = {
        {Control::MACAdd, &Tparametros::MACAdd, " 0:1A:2B:3C:4D:  ", " 0:1A:2B:3C:4D:  "},
        {Control::SerialNumber, &Tparametros::SerialNumber, " 1234\t", "1234"},
        {Control::Date, &Tparametros::Date, " 07/12/24 ", " 07/12/24 "},
        {Control::HarID, &Tparametros::HarID, " 8E8S ", " 8E8S "},
        {Control::FirVer, &Tparametros::FirVer, "1.2.3.4", "1234"},
        {Control::DHCP, &Tparametros::DHCP, "1", "1"},
        {Control::LocIPAdd, &Tparametros::LocIPAdd, "192.168.0  .10 ", "192.168.0  .10 "},
        {Control::LocPor, &Tparametros::LocPor, "2051 ", "2051"},
        {Control::GatIPAdd, &Tparametros::GatIPAdd, "  1.  2.  3.  4", "  1.  2.  3.  4"},
        {Control::SubNetMas, &Tparametros::SubNetMas, "255.   .0  .0  ", "255.   .0  .0  "},
        {Control::ConTim, &Tparametros::ConTim, " 1", "1"},
        {Control::OpeMod, &Tparametros::OpeMod, "-1", "-1"},
        {Control::RemIPAdd, &Tparametros::RemIPAdd, "   .   .   .   ", "   .   .   .   "},
        {Control::RemPor, &Tparametros::RemPor, "     ", ""},
        {Control::SerBauRat, &Tparametros::SerBauRat, "6", "6"},
        {Control::SerPar, &Tparametros::SerPar, "0", "0"},
        {Control::SerDatBit, &Tparametros::SerDatBit, "-1", "-1"},
        {Control::SerIntChaDel, &Tparametros::SerIntChaDel, "5  ", "5"},
    };
    Controls controls;
    for (const StoreCase& c : cases) {
        controls.texts[c.control] = c.shown;
        // Text and index are both set, so the table needs no mark for the kind of control. For an
        // edit the index is just what atoi finds at the start, such as 192 for "192.168.0  .10 ".
        controls.indices[c.control] = std::atoi(c.shown.c_str());
    }
    DeviceState state;
    state.Equipamentos[2] = Board();
    // No control is bound to this field, so the store must leave it as it is.
    state.Equipamentos[2].Unused = "untouched";
    state.EquipamentoAtual = 2;
    GravarParametros(state, controls);
    for (const StoreCase& c : cases)
        EXPECT_EQ(state.Equipamentos[2].*c.field, c.stored) << "control " << static_cast<int>(c.control);
    EXPECT_EQ(state.Equipamentos[2].Unused, "untouched");
    // The first slot was never selected and must still equal a default one.
    EXPECT_EQ(state.Equipamentos[1], Tparametros{});
}

TEST(Store, MacOnlyTouchesTheSelectedSlotsMacAddress) {
    Controls controls;
    controls.texts[Control::MACAdd] = "00:1A:2B:3C:4D:5E";
    // Differs from the board's 2051, so a store that wrote more than the MAC address would fail
    // the comparison of the whole slot.
    controls.texts[Control::LocPor] = "9";
    DeviceState state;
    state.Equipamentos[5] = Board();
    // A different address to start with makes the test fail if nothing is written. The text in the
    // control is board A's own address, so afterwards the slot must equal Board() in full.
    state.Equipamentos[5].MACAdd = "FF:FF:FF:FF:FF:FF";
    state.EquipamentoAtual = 5;
    GravarMAC(state, controls);
    Tparametros expected = Board();
    EXPECT_EQ(state.Equipamentos[5], expected);
}

}  // namespace
}  // namespace orvalis::config
