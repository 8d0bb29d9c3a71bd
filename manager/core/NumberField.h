// The rules of a number field (a text with up and down steps): the text is
// what the operator typed; the value a command reads is the integer it spells,
// else the minimum; the text is brought into range only by a step or by
// leaving the field.
#pragma once

#include <string>

namespace orvalis::manager {

class NumberField {
public:
    NumberField(int minimum, int maximum, int value);

    const std::string& Text() const { return text_; }
    // Typing: any text is kept as it is, in range or not.
    void SetText(std::string text) { text_ = std::move(text); }
    // Whether a typed character is one the field takes: a digit, a sign or a
    // decimal separator (a fraction can be typed; it spells no integer).
    // Editing keys are the widget's business.
    static bool AcceptsCharacter(char c);

    // The integer the text spells (decimal digits after an optional sign),
    // not clamped; a text that spells none (empty, a lone sign, a fraction,
    // out of the 32-bit range) gives the minimum.
    int Value() const;

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // Changes the limit only; the text stays as it is until stepped or left.
    void SetMaximum(int maximum) { maximum_ = maximum; }

    // One step up (+1) or down (-1) from value(), then into the range.
    void Step(int direction);
    // Leaving the field: a value out of the range is replaced by the nearest
    // limit; a text in range (or one that spells no integer) is kept.
    void Leave();

private:
    int Clamp(int v) const;
    void Show(int v) { text_ = std::to_string(v); }

    int minimum_;
    int maximum_;
    std::string text_;
};

}  // namespace orvalis::manager
