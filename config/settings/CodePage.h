#pragma once
// The Windows-1252 boundary between the record's 8-bit texts and Qt's
// strings (the widgets, and the command line's UTF-8 output).

#include <string>

#include <QString>

namespace orvalis::config {

QString FromWindows1252(const std::string& bytes);
std::string ToWindows1252(const QString& text);

}  // namespace orvalis::config
