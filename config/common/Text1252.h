#pragma once
// The Windows-1252 boundary between the record's 8-bit texts and the
// widgets' QString, on the code page's table in config/protocol/Texto1252.h
// (the same on every system: Qt has no such codec where it is built without
// ICU, as on Windows).

#include <string>

#include <QString>

namespace orvalis::config {

// Every byte becomes one character; the five bytes Windows-1252 leaves
// undefined (81, 8D, 8F, 90, 9D) become the C1 controls of the same number.
QString FromWindows1252(const std::string& bytes);

// Every UTF-16 unit becomes one byte; one that Windows-1252 has no byte for
// becomes "?". A C1 control of an undefined byte goes back to that byte.
std::string ToWindows1252(const QString& text);

}  // namespace orvalis::config
