/*
 * Finds, refuses or spells out characters that Windows-1252 lacks. One walk over the UTF-16 text
 * joins surrogate pairs and hands each character to a callback, which returns false to stop.
 * ToWindows1252Exactly throws on the first hit of FirstUnencodable, else encodes through
 * ToWindows1252Shown, which walks to the end.
 */
#include "qtcore/QStringCodePageExact.h"

#include <cstdio>

#include <QStringView>

#include "text/Windows1252.h"

namespace orvalis::app {

namespace {

// Calls `each(codePoint, position, byte)` for every character, byte 0 when
// the code page has none (a lone surrogate has none either).
template <typename Each>
void ForEachCharacter(const QString& text, Each each) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // The position counts UTF-16 units, so a pair moves what follows it by two.
            if (!each(QChar::surrogateToUcs4(c, text[i + 1]), i, '\0')) return;
            ++i;
            continue;
        }
        const char byte = text::Byte1252(c.unicode());
        // The table answers '?' for a missing character, so a '?' counts as none unless the text
        // itself has one there.
        const bool none = byte == '?' && c != u'?';
        if (!each(static_cast<char32_t>(c.unicode()), i, none ? '\0' : byte)) return;
    }
}

}  // namespace

std::optional<Unencodable> FirstUnencodable(const QString& text) {
    std::optional<Unencodable> found;
    ForEachCharacter(text, [&](char32_t codePoint, qsizetype at, char byte) {
        // Byte 0 with code point 0 is a NUL in the text, not a missing character.
        if (byte == '\0' && codePoint != 0) found = Unencodable{codePoint, at};
        return !found;
    });
    return found;
}

std::string CodePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

std::string ToWindows1252Exactly(const QString& text, const std::string& what) {
    // The last literal is split because a hex escape would take the "d" of "digo" as another
    // digit.
    if (const auto bad = FirstUnencodable(text))
        throw NotInWindows1252(what + ": o caractere " + CodePointName(bad->codePoint) + " (posi\xE7\xE3o " +
                               std::to_string(bad->position + 1) +
                               ") n\xE3o existe em Windows-1252, o c\xF3"
                               "digo da placa");
    return ToWindows1252Shown(text);
}

std::string ToWindows1252Shown(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    ForEachCharacter(text, [&](char32_t codePoint, qsizetype, char byte) {
        if (byte != '\0' || codePoint == 0)
            bytes += byte;
        else
            bytes.append(1, '<').append(CodePointName(codePoint)).append(1, '>');
        return true;
    });
    return bytes;
}

}  // namespace orvalis::app
