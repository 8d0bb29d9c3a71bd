#include "core/NumberField.h"

#include <algorithm>
#include <charconv>

namespace orvalis::manager {

NumberField::NumberField(int minimum, int maximum, int value)
    : minimum_(minimum), maximum_(maximum), text_(std::to_string(value)) {}

bool NumberField::acceptsCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',';
}

int NumberField::value() const {
    const char* first = text_.data();
    const char* last = first + text_.size();
    if (first != last && *first == '+') ++first;  // from_chars takes "-" only
    if (first != last && (*first == '+' || *first == '-') && first != text_.data()) return minimum_;
    int v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || first == last) return minimum_;
    return v;
}

int NumberField::clamp(int v) const { return std::max(minimum_, std::min(v, maximum_)); }

void NumberField::step(int direction) {
    const long long next = static_cast<long long>(value()) + (direction > 0 ? 1 : -1);
    show(static_cast<int>(std::clamp<long long>(next, minimum_, maximum_)));
}

void NumberField::leave() {
    const int v = value();
    if (v != clamp(v)) show(clamp(v));
}

} // namespace orvalis::manager
