#pragma once
// What the widgets' input routes see of a field's rules: a one-line text with
// a caret and a selection, and the operator's three edits. MaskedText and
// ListSelection keep their own rules behind it; EditRoutes leads every route
// into a field (keys, paste, drop, input method, accessibility, code) through
// it. No widgets here.

#include <cstddef>
#include <string>

namespace orvalis::config {

class TextRules {
public:
    virtual ~TextRules() = default;

    virtual const std::string& Text() const = 0;

    // The caret (0..size of the text) and a selection of length characters
    // after it.
    virtual void Select(std::size_t caret, std::size_t length = 0) = 0;
    virtual std::size_t Caret() const = 0;
    virtual std::size_t SelectionLength() const = 0;

    // The operator types c; false when c is refused (the widget beeps) and
    // the text is unchanged.
    virtual bool Type(char c) = 0;
    // Erase the selection, or else one character before (Backspace) or at
    // (Delete) the caret, by the field's rules.
    virtual void Backspace() = 0;
    virtual void Delete() = 0;
};

}  // namespace orvalis::config
