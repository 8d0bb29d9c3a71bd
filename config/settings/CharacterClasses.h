#pragma once
// Character classes of the 8-bit (Windows-1252) texts the controls edit.

namespace orvalis::config {

// A letter of Windows-1252 (ASCII, the accented letters, Š Œ Ž š œ ž Ÿ ª µ º).
bool IsLetter1252(char c);
bool IsDigit1252(char c);

// The lower-case form of a Windows-1252 letter; any other character unchanged.
char Lower1252(char c);

}  // namespace orvalis::config
