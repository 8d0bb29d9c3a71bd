/*
 * Classifies and lower-cases single Windows-1252 characters by their code, whatever the program's
 * locale.
 */
#include "settings/CharacterClasses.h"

namespace orvalis::config {

namespace {
// Where char is signed, bytes from 0x80 up are negative and would miss the range tests.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
}  // namespace

bool IsDigit1252(char c) { return c >= '0' && c <= '9'; }

bool IsLetter1252(char c) {
    const unsigned char b = Byte(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
    switch (b) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA: return true;
    // 0xD7 and 0xF7 are the multiplication and division signs, set among the letters.
    default: return b >= 0xC0 && b != 0xD7 && b != 0xF7;
    }
}

char Lower1252(char c) {
    const unsigned char b = Byte(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 0x20);
    // The ASCII distance holds here too: 0xC7 (Ç) becomes 0xE7 (ç).
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 0x20);
    switch (b) {
    case 0x8A:
    case 0x8C:
    case 0x8E: return static_cast<char>(b + 0x10);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

}  // namespace orvalis::config
