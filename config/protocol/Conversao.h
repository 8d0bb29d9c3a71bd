#pragma once
// Text-to-integer conversion and the split and trim rules of the codec.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvalis::config {

// A text that is not an integer; what() is the message the operator sees.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& text);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Decimal, or hexadecimal after "$", "x", "X" or "0x"/"0X"; optional leading
// spaces and sign; nothing after the digits; the text ends at its first NUL.
std::int32_t TextoParaInteiro(const std::string& text);

// TextoParaInteiro("$" + text); the text is not trimmed here.
std::int32_t HexParaInteiro(const std::string& text);

// Removes every leading and trailing character with a code from 0 to 32.
std::string Trim(const std::string& text);

// Splits into exactly n parts at the first n-1 separators; missing parts are
// empty and the rest of the text, extra separators included, is the last part.
std::vector<std::string> Split(const std::string& text, char separator, int parts);

}  // namespace orvalis::config
