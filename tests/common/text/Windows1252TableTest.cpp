// The code page's table at its edges, without Qt's codec to compare with (so
// that it runs in the Windows build too, where Qt has none): the 27
// characters of 0x80-0x9F, the five undefined bytes, the Latin-1 halves on
// either side, "?" for what has no byte, and the UTF-8 of the CSV.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/Windows1252.h"

namespace orvalis::text {
namespace {

using namespace std::string_literals;

// Each row both ways: the byte decodes to the unit and the unit encodes to
// the byte.
TEST(Windows1252Table, EachByteAndItsCharacter) {
    const struct {
        const char* name;
        unsigned char byte;
        char16_t unit;
    } rows[] = {
        {"NUL", 0x00, 0x0000},
        {"letter", 0x41, 0x0041},
        {"DEL", 0x7F, 0x007F},
        {"euro, the first of 80-9F", 0x80, 0x20AC},
        {"low quote", 0x82, 0x201A},
        {"ellipsis", 0x85, 0x2026},
        {"S caron", 0x8A, 0x0160},
        {"left double quote", 0x93, 0x201C},
        {"en dash", 0x96, 0x2013},
        {"trade mark", 0x99, 0x2122},
        {"Y diaeresis, the last of 80-9F", 0x9F, 0x0178},
        {"undefined 81", 0x81, 0x0081},
        {"undefined 8D", 0x8D, 0x008D},
        {"undefined 8F", 0x8F, 0x008F},
        {"undefined 90", 0x90, 0x0090},
        {"undefined 9D", 0x9D, 0x009D},
        {"no-break space, the first of the Latin-1 half", 0xA0, 0x00A0},
        {"a tilde", 0xE3, 0x00E3},
        {"y diaeresis, the last byte", 0xFF, 0x00FF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<unsigned>(Character1252(row.byte)), static_cast<unsigned>(row.unit));
        EXPECT_EQ(static_cast<unsigned char>(Byte1252(row.unit)), row.byte);
    }
}

TEST(Windows1252Table, WhatHasNoByteBecomesAQuestionMark) {
    const struct {
        const char* name;
        char16_t unit;
    } rows[] = {
        {"C1 control of a defined byte (80)", 0x0080},
        {"C1 control of a defined byte (9F)", 0x009F},
        {"just past Latin-1", 0x0100},
        {"Polish l stroke", 0x0142},
        {"a control picture", 0x2400},
        {"replacement character", 0xFFFD},
        {"high surrogate", 0xD83D},
        {"low surrogate", 0xDE00},
        {"last unit", 0xFFFF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Byte1252(row.unit), '?');
    }
}

TEST(Windows1252Table, Utf8OfEachByte) {
    const struct {
        const char* name;
        std::string bytes;
        std::string utf8;
    } rows[] = {
        {"ASCII as it is", "B91B95;E", "B91B95;E"},
        {"NUL kept", "a\0b"s, "a\0b"s},
        {"two-byte Latin-1", "Conex\xE3o", "Conex\u00E3o"},
        {"three-byte euro and quotes", "\x80\x93x\x94", "\u20AC\u201Cx\u201D"},
        {"undefined bytes as their C1 controls", "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8From1252(row.bytes), row.utf8);
    }
}

}  // namespace
}  // namespace orvalis::text
