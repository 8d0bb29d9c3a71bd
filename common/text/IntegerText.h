#pragma once
// Text to integer, as both programs read the numbers typed into their
// fields and kept in the boards' records.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvalis::text {

// A text that is not the number it should be; what() is the message the
// operator sees, Text() the whole text that was handed to the conversion.
class ConversionError : public std::runtime_error {
public:
    ConversionError(const std::string& message, std::string text);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Optional leading spaces, an optional sign, then decimal digits (within the
// signed 32-bit range) or, after "$", "x", "X" or "0x"/"0X", at most eight
// significant hexadecimal digits taken as a signed 32-bit number. Nothing may
// follow the digits; the text ends at its first NUL. Anything else throws
// ConversionError("'<text>' is not a valid integer value"), with the whole
// text (NUL and all) in the message.
std::int32_t TextoParaInteiro(std::string_view text);

// TextoParaInteiro("$" + text); the text is not trimmed here.
std::int32_t HexParaInteiro(std::string_view text);

// TextoParaInteiro, then the range of a TCP port (OrvalisManager's port
// field): a number outside 0..65535 throws
// ConversionError("Port <n> is out of range (0 to 65535)") rather than being
// cut to 16 bits. (OrvalisConfig's record keeps the low 16 bits of what
// TextoParaInteiro gives.)
std::uint16_t TextToPort(std::string_view text);

}  // namespace orvalis::text
