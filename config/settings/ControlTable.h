#pragma once
// What each bound control of the configuration dialog is (masked edit, plain
// edit or list box, with its mask or its entries and its state at creation),
// and the dialog's controls kept without widgets: the same rules the dialog's
// widgets forward to, for programs that load a board, change fields as the
// operator would and store it back without showing anything.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "settings/ConfigControls.h"
#include "settings/ListSelection.h"
#include "settings/MaskedText.h"

namespace orvalis::config {

enum class ControlKind { MaskedEdit, PlainEdit, ListBox, Label };

struct ControlDefinition {
    ControlKind kind;
    const char* mask;                  // masked edits only
    std::vector<std::string> entries;  // list boxes only, Windows-1252
    int initialIndex;                  // list boxes only
    bool initiallyEnabled;
};

// The control's kind, mask or entries and state at creation.
const ControlDefinition& DefinitionOf(Control control);

// The 18 bound controls and the two switched labels, without widgets.
class DialogControls : public ConfigControls {
public:
    DialogControls();

    // ConfigControls.
    void ShowEthernetPage() override {}
    void SetText(Control control, const std::string& text) override;
    std::string Text(Control control) const override;
    void SetItemIndex(Control control, int index) override;
    int ItemIndex(Control control) const override;
    void SetEnabled(Control control, bool enabled) override;
    bool Enabled(Control control) const;

    // The operator's actions. Retype selects the whole field and types the
    // text into it character by character; it returns false, leaving the
    // field as the refused character found it, when the field refuses one.
    bool Retype(Control control, const std::string& text);
    // Picks an entry of a list box; a change of the operation mode applies
    // the mode rule, as the dialog's change handler does.
    void Pick(Control control, int index);

private:
    struct State {
        std::optional<MaskedText> masked;
        std::optional<ListSelection> list;
        std::string plain;
        bool enabled = true;
    };
    State& At(Control control);
    const State& At(Control control) const;

    std::array<State, static_cast<std::size_t>(Control::LblRemPor) + 1> controls_;
};

}  // namespace orvalis::config
