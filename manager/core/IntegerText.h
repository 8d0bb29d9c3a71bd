// Text to integer, for the port field of the connection region.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvalis::manager {

// Optional leading spaces, an optional sign, then decimal digits (within the
// signed 32-bit range) or, after "$", "x", "X" or "0x"/"0X", at most eight
// significant hexadecimal digits taken as a signed 32-bit number. Nothing may
// follow the digits; the text ends at its first NUL. Anything else throws
// ConversionError("'<text>' is not a valid integer value").
std::int32_t TextToInteger(std::string_view text);

// TextToInteger, then the range of a TCP port: a number outside 0..65535
// throws ConversionError("Port <n> is out of range (0 to 65535)") rather than
// being cut to 16 bits.
std::uint16_t TextToPort(std::string_view text);

} // namespace orvalis::manager
