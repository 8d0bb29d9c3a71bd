#pragma once
// Texts that must reach the board byte for byte (command lines, the SUB MAC
// prefix, the texts a sequence waits for): a character Windows-1252 has no
// byte for is refused, never sent as "?". And texts of the operator's own
// that only appear inside an 8-bit text (a sequence's name in the log) show
// such a character by its number instead.

#include <optional>
#include <stdexcept>
#include <string>

#include <QString>

namespace orvalis::app {

// A character of a text that Windows-1252 cannot carry: its Unicode number
// and its place (in characters, from 0).
struct Unencodable {
    char32_t codePoint;
    qsizetype position;
};
std::optional<Unencodable> FirstUnencodable(const QString& text);
// "U+2713".
std::string CodePointName(char32_t codePoint);

class NotInWindows1252 : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of `text`; throws NotInWindows1252 when a character has none,
// its message (Windows-1252) starting with `what` and naming the character.
std::string ToWindows1252Exactly(const QString& text, const std::string& what);

// The bytes of `text`, a character Windows-1252 cannot carry shown as
// "<U+2713>".
std::string ToWindows1252Shown(const QString& text);

}  // namespace orvalis::app
