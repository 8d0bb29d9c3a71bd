/*
 * Parses decimal and hexadecimal text into integers, throwing ConversionError with the offending
 * text when it does not fit the format or range. TextoParaInteiro does the parsing; the other two
 * functions build on it, one by adding a prefix and one by narrowing the range.
 */
#include "text/IntegerText.h"

#include <utility>

namespace orvalis::text {

ConversionError::ConversionError(const std::string& message, std::string text)
    : std::runtime_error(message), text_(std::move(text)) {}

namespace {

[[noreturn]] void NotAnInteger(std::string_view text) {
    std::string whole(text);
    throw ConversionError("'" + whole + "' is not a valid integer value", whole);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::int32_t TextoParaInteiro(std::string_view text) {
    // Parsing stops at the first null character, though an error still quotes the whole text.
    const std::string_view s = text.substr(0, text.find('\0'));
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "-" or "0x", is refused, as is empty text.
    if (i == s.size()) NotAnInteger(text);

    // Unsigned arithmetic: the magnitude of -2147483648 and the wrap of a
    // hexadecimal number into the signed range (negating $80000000 gives
    // itself, as 32-bit arithmetic does) are both well defined there.
    std::uint32_t magnitude = 0;
    if (hex) {
        int significant = 0;
        for (; i < s.size(); ++i) {
            const int d = HexDigit(s[i]);
            if (d < 0) NotAnInteger(text);
            // Leading zeros do not count towards the eight digits, so "$00000000FF" is 255. Eight
            // digits fill all 32 bits: "$FFFFFFFF" gives -1.
            if (significant > 0 || d != 0) ++significant;
            if (significant > 8) NotAnInteger(text);
            magnitude = magnitude * 16 + static_cast<std::uint32_t>(d);
        }
    } else {
        const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
        std::uint64_t value = 0;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') NotAnInteger(text);
            value = value * 10 + static_cast<std::uint64_t>(s[i] - '0');
            // Checking after each digit keeps value far below the 64-bit limit, however long the
            // text is.
            if (value > limit) NotAnInteger(text);
        }
        magnitude = static_cast<std::uint32_t>(value);
    }
    if (negative) magnitude = 0u - magnitude;
    return static_cast<std::int32_t>(magnitude);
}

// The text must be bare digits: a sign, space or "0x" would follow the "$" and be refused. Errors
// quote the text with the "$" added.
std::int32_t HexParaInteiro(std::string_view text) {
    std::string prefixed = "$";
    prefixed += text;
    return TextoParaInteiro(prefixed);
}

// Hexadecimal works here too: "$FFFF" is port 65535, while "$FFFFFFFF" becomes -1 and is out of
// range.
std::uint16_t TextToPort(std::string_view text) {
    const std::int32_t value = TextoParaInteiro(text);
    if (value < 0 || value > 65535)
        throw ConversionError("Port " + std::to_string(value) + " is out of range (0 to 65535)", std::string(text));
    return static_cast<std::uint16_t>(value);
}

}  // namespace orvalis::text
