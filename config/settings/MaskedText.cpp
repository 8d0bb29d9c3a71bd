/*
 * Splits a mask into pattern and blank, fits texts to it and applies the operator's edits. Fitting
 * gives the content one character per pattern position, and the edits only overwrite characters,
 * so content and pattern share their indexes. A selection starts at the caret, and emptying it
 * leaves the caret there.
 */
#include "settings/MaskedText.h"

#include "settings/CharacterClasses.h"

namespace orvalis::config {

EditMask::EditMask(std::string_view mask) {
    const auto first = mask.find(';');
    pattern_ = std::string(mask.substr(0, first));
    if (first == std::string_view::npos) return;
    const auto second = mask.find(';', first + 1);
    // "99:99;1;_" gives the pattern "99:99" and the blank "_"; when the third part is missing or
    // empty, the blank stays a space.
    if (second != std::string_view::npos && second + 1 < mask.size()) blank_ = mask[second + 1];
}

bool EditMask::IsLiteral(std::size_t pos) const {
    const char kind = pattern_.at(pos);
    return kind != '9' && kind != 'A';
}

bool EditMask::Accepts(std::size_t pos, char c) const {
    switch (pattern_.at(pos)) {
    case '9': return IsDigit1252(c);
    case 'A': return IsDigit1252(c) || IsLetter1252(c);
    default: return false;
    }
}

// After each literal the text is right up to q, the index just past it. For "99:99" with blank
// "_", "7:5" becomes "7_:5" and then "7_:5_". "1234" has no colon, so one is appended, the group
// before it is cut to "12", and the result is "12:__".
std::string EditMask::Fit(std::string text) const {
    std::size_t q = 0;  // positions counted from 1, as the literal positions
    for (std::size_t p = 1; p <= pattern_.size(); ++p) {
        if (!IsLiteral(p - 1)) continue;
        const char literal = pattern_[p - 1];
        std::size_t occurrence = text.find(literal, q);  // index q is position q + 1
        if (occurrence == std::string::npos) {
            text.push_back(literal);
            occurrence = text.size() - 1;
        }
        const std::size_t group = occurrence - q;
        const std::size_t width = p - q - 1;
        if (group < width)
            text.insert(occurrence, width - group, blank_);
        else if (group > width)
            text.erase(q + width, group - width);
        q = p;
    }
    text.resize(pattern_.size(), blank_);
    return text;
}

MaskedText::MaskedText(std::string_view mask) : mask_(mask), content_(mask_.Fit("")) {}

void MaskedText::SetText(const std::string& text) {
    content_ = mask_.Fit(text);
    Select(0);
}

void MaskedText::Restore(const std::string& content) {
    content_ = content.size() == mask_.Size() ? content : mask_.Fit(content);
    Select(0);
}

void MaskedText::Select(std::size_t caret, std::size_t length) {
    caret_ = caret < content_.size() ? caret : content_.size();
    selection_ = length < content_.size() - caret_ ? length : content_.size() - caret_;
}

std::size_t MaskedText::NextEditable(std::size_t from) const {
    while (from < content_.size() && mask_.IsLiteral(from)) ++from;
    return from;
}

bool MaskedText::ClearSelection() {
    if (selection_ == 0) return false;
    for (std::size_t k = caret_; k < caret_ + selection_; ++k)
        if (!mask_.IsLiteral(k)) content_[k] = mask_.Blank();
    selection_ = 0;
    return true;
}

bool MaskedText::Type(char c) {
    // The search passes over unfilled positions: in "1_:__" with the caret at 1, ":" moves it to
    // 3. The selection is dropped without being emptied.
    std::size_t literal = caret_;
    while (literal < content_.size() && !mask_.IsLiteral(literal)) ++literal;
    if (literal < content_.size() && c == mask_.LiteralAt(literal)) {
        selection_ = 0;
        caret_ = literal + 1;
        return true;
    }
    const std::size_t pos = NextEditable(caret_);
    // Checked before the selection is emptied, so a refused character leaves content, caret and
    // selection alone.
    if (pos >= content_.size() || !mask_.Accepts(pos, c)) return false;
    ClearSelection();
    content_[pos] = c;
    caret_ = pos + 1;
    return true;
}

void MaskedText::Backspace() {
    if (ClearSelection()) return;
    std::size_t k = caret_;
    while (k > 0 && mask_.IsLiteral(k - 1)) --k;
    if (k == 0) return;
    content_[k - 1] = mask_.Blank();
    caret_ = k - 1;
}

void MaskedText::Delete() {
    if (ClearSelection()) return;
    const std::size_t pos = NextEditable(caret_);
    // The caret stays, so repeated Delete blanks the same position.
    if (pos < content_.size()) content_[pos] = mask_.Blank();
}

}  // namespace orvalis::config
