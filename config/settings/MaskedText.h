#pragma once
// The content of a masked edit: a fixed edit mask, exactly one character per
// position, and the operator's typing rules. No widgets here; MaskedEdit
// forwards its keys to this class.

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/TextRules.h"

namespace orvalis::config {

// An edit mask "pattern;1;blank". In the pattern "9" is a position for one
// digit that may stay empty, "A" a position for a letter or a digit; every
// other character is a literal that always stands at its own position. The
// "1" keeps the literals in the text; the blank is what an empty position
// shows.
class EditMask {
public:
    explicit EditMask(std::string_view mask);

    std::size_t Size() const { return pattern_.size(); }
    char Blank() const { return blank_; }
    bool IsLiteral(std::size_t pos) const;
    char LiteralAt(std::size_t pos) const { return pattern_.at(pos); }
    // Whether the operator may type c at pos (a position that is no literal).
    bool Accepts(std::size_t pos, char c) const;

    // Fits any text to the pattern without refusing anything: each literal is
    // found (or appended) after the previous one, the group before it padded
    // with blanks or cut to its width, and the result padded or cut to Size().
    // The characters are not checked against the kinds of their positions.
    std::string Fit(std::string text) const;

private:
    std::string pattern_;
    char blank_ = ' ';
};

class MaskedText : public TextRules {
public:
    explicit MaskedText(std::string_view mask);

    const EditMask& Mask() const { return mask_; }

    // Setting fits the text; reading gives the whole content, blanks included.
    void SetText(const std::string& text);
    const std::string& Text() const override { return content_; }
    // Takes a content as a field shows it: kept as it is when it has one
    // character per position, fitted otherwise. Caret 0, no selection.
    void Restore(const std::string& content);

    // The caret (0..Size()) and a selection of length characters after it.
    void Select(std::size_t caret, std::size_t length = 0) override;
    std::size_t Caret() const override { return caret_; }
    std::size_t SelectionLength() const override { return selection_; }

    // The operator types c. Returns false when c is refused (the widget beeps);
    // the content is then unchanged. A character equal to the next literal to
    // the right of the caret moves the caret past that literal; otherwise c
    // goes to the first position at or after the caret that is no literal,
    // if its kind takes it. A selection is emptied first.
    bool Type(char c) override;
    // Empty the selection, or else the position before (Backspace) or at
    // (Delete) the caret; literals stay.
    void Backspace() override;
    void Delete() override;

private:
    bool ClearSelection();
    std::size_t NextEditable(std::size_t from) const;

    EditMask mask_;
    std::string content_;
    std::size_t caret_ = 0;
    std::size_t selection_ = 0;
};

}  // namespace orvalis::config
