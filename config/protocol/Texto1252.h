#pragma once
// Windows-1252 to UTF-8, without Qt's codecs (Qt for Windows has none for
// this code page): Latin-1 plus the 27 characters of 0x80-0x9F; the five
// unassigned codes there stand for themselves, as Latin-1 has them.

#include <string>
#include <string_view>

namespace orvalis::config {

std::string Utf8From1252(std::string_view bytes);

}  // namespace orvalis::config
