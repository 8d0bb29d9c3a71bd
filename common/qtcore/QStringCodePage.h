#pragma once
// The Windows-1252 boundary between the programs' 8-bit texts (the boards'
// records, command lines, error messages) and the widgets' QString, on the
// code page's one table (text/Windows1252.h). QtCore only, so that the
// command line uses it too (target common_qtcore).

#include <string>
#include <string_view>

#include <QString>

namespace orvalis::app {

// Every byte becomes one character; the five bytes Windows-1252 leaves
// undefined (81, 8D, 8F, 90, 9D) become the C1 controls of the same number.
QString FromWindows1252(std::string_view bytes);

// Every UTF-16 unit becomes one byte; one that Windows-1252 has no byte for
// becomes "?". A C1 control of an undefined byte goes back to that byte.
std::string ToWindows1252(const QString& text);

}  // namespace orvalis::app
