/*
 * Keeps the typed text as the only state and reads the number from it anew each time; only Step
 * and Leave rewrite it.
 */
#include "core/NumberField.h"

#include <algorithm>
#include <charconv>

namespace orvalis::manager {

NumberField::NumberField(int minimum, int maximum, int value)
    : minimum_(minimum), maximum_(maximum), text_(std::to_string(value)) {}

bool NumberField::AcceptsCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',';
}

int NumberField::Value() const {
    const char* first = text_.data();
    const char* last = first + text_.size();
    if (first != last && *first == '+') ++first;  // from_chars takes "-" only
    // True only after a skipped "+": without this, "+-5" would read as -5.
    if (first != last && (*first == '+' || *first == '-') && first != text_.data()) return minimum_;
    int v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    // Stopping before the end means extra characters, so "1.5" gives the minimum, not 1.
    if (ec != std::errc() || end != last || first == last) return minimum_;
    return v;
}

int NumberField::Clamp(int v) const { return std::max(minimum_, std::min(v, maximum_)); }

void NumberField::Step(int direction) {
    // Widened so that a step from the largest int cannot overflow. With limits 1 to 10, an empty
    // text steps up to 2.
    const long long next = static_cast<long long>(Value()) + (direction > 0 ? 1 : -1);
    Show(static_cast<int>(std::clamp<long long>(next, minimum_, maximum_)));
}

void NumberField::Leave() {
    const int v = Value();
    if (v != Clamp(v)) Show(Clamp(v));
}

}  // namespace orvalis::manager
