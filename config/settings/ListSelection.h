#pragma once
// The rules of a list box with fixed entries and an editable text: the
// program sets and reads only the selected index; the operator picks an entry
// or types, and a typed text that begins an entry (ignoring case) selects the
// first such entry and is completed to it. No widgets here; ListCombo
// forwards its keys and picks to this class.

#include <cstddef>
#include <string>
#include <vector>

#include "settings/TextRules.h"

namespace orvalis::config {

class ListSelection : public TextRules {
public:
    explicit ListSelection(std::vector<std::string> entries);

    const std::vector<std::string>& Entries() const { return entries_; }
    int ItemIndex() const { return index_; }
    const std::string& Text() const override { return text_; }

    // Selects the entry and shows its text; an index outside the entries
    // leaves no entry selected and the text empty. Raises no change event.
    void SetItemIndex(int index);
    // Takes the state as a list box shows it: the selected entry (none when
    // outside the entries) and the text, which need not be the entry's.
    // Caret 0, no selection.
    void Restore(int index, std::string text);

    // The caret (0..size of the text) and a selection of length characters.
    void Select(std::size_t caret, std::size_t length = 0) override;
    std::size_t Caret() const override { return caret_; }
    std::size_t SelectionLength() const override { return selection_; }

    // The operator's actions. The control raises its change event when one
    // of them changed the selected index. Pick returns whether it did.
    bool Pick(int index);
    // The typed character replaces the selection; when the text then begins
    // an entry's text the first such entry is selected, the text completed
    // to it and the completion selected; otherwise no entry is selected.
    // Every character is taken.
    bool Type(char c) override;
    // Erase the selection, or the character before (Backspace) or after
    // (Delete) the caret; no entry is selected afterwards, even when there
    // was nothing to erase.
    void Backspace() override;
    void Delete() override;

private:
    bool SetIndex(int index);
    void Erase(std::size_t from, std::size_t length);

    std::vector<std::string> entries_;
    int index_ = -1;
    std::string text_;
    std::size_t caret_ = 0;
    std::size_t selection_ = 0;
};

}  // namespace orvalis::config
