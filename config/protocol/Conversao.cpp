/*
 * Converts text to 32-bit integers under strict rules, and trims and splits the texts that hold
 * them. TextoParaInteiro does the parsing and HexParaInteiro hands it the text with a "$" in
 * front, so both fail the same way, with a ConversionError carrying the text. Neither skips
 * trailing blanks, so callers trim first.
 */
#include "Conversao.h"

namespace orvalis::config {

ConversionError::ConversionError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value"), text_(text) {}

namespace {

// Returns -1 for a character that is no hex digit, which the parser takes as a failure.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::int32_t TextoParaInteiro(const std::string& original) {
    const std::string text = original.substr(0, original.find('\0'));
    // The error carries the text as it came in, including what follows a NUL.
    const auto fail = [&original]() { return ConversionError(original); };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    // The sign comes before the prefix, so "-$10" is -16 while "$-10" fails at its minus.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Catches texts without digits: an empty one, "+", "$" and "0x".
    if (i >= text.size()) throw fail();

    if (hex) {
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < text.size(); ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0) throw fail();
            // Leading zeros do not count, so "$0000000012" is 18. More than eight significant
            // digits fail, so the shift never loses a bit.
            if (significant > 0 || d != 0) ++significant;
            if (significant > 8) throw fail();
            value = (value << 4) | static_cast<std::uint32_t>(d);
        }
        // All 32 bits may be used, so "$FFFFFFFF" is -1.
        const auto v = static_cast<std::int32_t>(value);
        // Negating INT32_MIN wraps to itself, as 32-bit arithmetic does.
        return negative ? static_cast<std::int32_t>(0u - value) : v;
    }

    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') throw fail();
        value = value * 10 + (text[i] - '0');
        // One above the largest positive value is let through here, for "-2147483648"; the check
        // after negation refuses it without a minus. Testing at each digit keeps the 64-bit value
        // from overflowing on long texts.
        if (value > 2147483648LL) throw fail();
    }
    if (negative) value = -value;
    if (value > 2147483647LL) throw fail();
    return static_cast<std::int32_t>(value);
}

// "1A" becomes "$1A", which is 26. Blanks, a sign or a second prefix then stand after the "$" and
// fail.
std::int32_t HexParaInteiro(const std::string& text) { return TextoParaInteiro("$" + text); }

std::string Trim(const std::string& text) {
    // The cast keeps characters above 127 from being negative where char is signed, and so from
    // counting as blank.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> Split(const std::string& text, char separator, int parts) {
    std::vector<std::string> result;
    std::string rest = text;
    for (int k = 1; k < parts; ++k) {
        const auto p = rest.find(separator);
        if (p == std::string::npos) {
            // Without a separator the rest stays for the last part: "1.2" in four parts gives "1",
            // "", "" and "2".
            result.emplace_back();
        } else {
            result.push_back(rest.substr(0, p));
            rest.erase(0, p + 1);
        }
    }
    result.push_back(rest);
    return result;
}

}  // namespace orvalis::config
