#pragma once
// The Windows-1252 code page of the record's texts, without Qt (Qt for
// Windows has no codec for it): Latin-1 plus the 27 characters of 0x80-0x9F;
// the five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) stand
// for the C1 controls of the same number. The one table of OrvalisConfig.

#include <string>
#include <string_view>

namespace orvalis::config {

// The UTF-16 unit of a byte.
char16_t Character1252(unsigned char byte);
// The byte of a UTF-16 unit; "?" for one the code page has no byte for.
char Byte1252(char16_t unit);

std::string Utf8From1252(std::string_view bytes);

}  // namespace orvalis::config
