/*
 * Keeps index, text, caret and selection as one state that picks, typed characters and erasures
 * move on. A pick or a matching character sets index and text together; erasing or an unmatched
 * character leaves a text without an entry. The edits rely on caret and selection lying inside the
 * text.
 */
#include "settings/ListSelection.h"

#include "settings/CharacterClasses.h"

namespace orvalis::config {

namespace {

bool BeginsIgnoringCase(const std::string& entry, const std::string& text) {
    if (text.size() > entry.size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (Lower1252(entry[k]) != Lower1252(text[k])) return false;
    return true;
}

}  // namespace

ListSelection::ListSelection(std::vector<std::string> entries) : entries_(std::move(entries)) {}

bool ListSelection::SetIndex(int index) {
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < entries_.size();
    const int selected = inRange ? index : -1;
    const bool changed = selected != index_;
    index_ = selected;
    text_ = inRange ? entries_[static_cast<std::size_t>(index)] : std::string();
    caret_ = 0;
    // The whole entry is selected, so the next typed character replaces it.
    selection_ = text_.size();
    return changed;
}

void ListSelection::SetItemIndex(int index) { SetIndex(index); }

void ListSelection::Restore(int index, std::string text) {
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < entries_.size();
    index_ = inRange ? index : -1;
    text_ = std::move(text);
    Select(0);
}

void ListSelection::Select(std::size_t caret, std::size_t length) {
    caret_ = caret < text_.size() ? caret : text_.size();
    // Length is compared with what remains after the caret, because caret plus length could wrap
    // around.
    selection_ = length < text_.size() - caret_ ? length : text_.size() - caret_;
}

bool ListSelection::Pick(int index) { return SetIndex(index); }

bool ListSelection::Type(char c) {
    std::string typed = text_;
    typed.replace(caret_, selection_, 1, c);
    const std::size_t caret = caret_ + 1;
    // With entries "Even" and "Odd" and all of "Even" selected, "o" matches "Odd": the caret goes
    // to 1 and "dd" is selected. Typing "x" next gives "Ox", which begins no entry.
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (!BeginsIgnoringCase(entries_[k], typed)) continue;
        index_ = static_cast<int>(k);
        text_ = entries_[k];
        caret_ = typed.size();
        selection_ = text_.size() - caret_;
        return true;
    }
    index_ = -1;
    text_ = typed;
    caret_ = caret;
    selection_ = 0;
    return true;
}

void ListSelection::Erase(std::size_t from, std::size_t length) {
    // No entry is looked up again here; otherwise erasing a completion would bring it straight
    // back.
    text_.erase(from, length);
    caret_ = from;
    selection_ = 0;
    index_ = -1;
}

void ListSelection::Backspace() {
    if (selection_ > 0) return Erase(caret_, selection_);
    caret_ == 0 ? Erase(0, 0) : Erase(caret_ - 1, 1);
}

void ListSelection::Delete() {
    if (selection_ > 0) return Erase(caret_, selection_);
    Erase(caret_, caret_ < text_.size() ? 1 : 0);
}

}  // namespace orvalis::config
