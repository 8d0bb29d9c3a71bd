// The trim and split rules that the codec applies before converting (the
// conversion itself: tests/common/text/IntegerTextTest.cpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/FieldText.h"

namespace orvalis::config {
namespace {

using namespace std::string_literals;

// Checks the two text rules with local tables, each row holding an input and its exact expected
// result. Trim is compared as a whole string and Split as a whole vector, so a wrong number of
// parts fails as well as wrong content. The loops use EXPECT_EQ under a trace with the row name,
// so one failing row is named and the rows after it still run.
TEST(Trim, RemovesCodesZeroToThirtyTwoAtBothEndsOnly) {
    // Some literals are written in pieces because a hex escape takes every hex digit that follows:
    // "\x01" joined to "5" would read as \x015. Rows with embedded NULs need the s suffix to keep
    // their full length.
    const struct {
        const char* name;
        std::string text;
        std::string trimmed;
    } rows[] = {
        {"nothing to trim", "abc", "abc"},
        {"blanks inside stay", "  a b  ", "a b"},
        {"control characters",
         "\t\r\n\x01"
         "5\x1F",
         "5"},
        {"code 127 stays",
         "\x7F"
         "5\x7F",
         "\x7F"
         "5\x7F"},
        {"blanks inside a kept end stay", " 5\x1F\x7F ", "5\x1F\x7F"},
        {"NUL at both ends", "\0\0ab\0"s, "ab"},
        {"code 33 stays", "!x!", "!x!"},
        {"code 160 stays", "\xA0x\xA0", "\xA0x\xA0"},
        {"only blanks", " \t \0"s, ""},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Trim(row.text), row.trimmed);
    }
}

TEST(Split, CutsAtTheFirstSeparatorsAndKeepsTheRestInTheLastPart) {
    using Parts = std::vector<std::string>;
    // With no separator in "1234", no cut is made and the whole text lands in the last part, not
    // the first.
    const struct {
        const char* name;
        std::string text;
        char separator;
        int parts;
        Parts expected;
    } rows[] = {
        {"dotted address", "192.168.0.10", '.', 4, {"192", "168", "0", "10"}},
        {"masked address with blanks", "10 .1  .2  .3  ", '.', 4, {"10 ", "1  ", "2  ", "3  "}},
        {"two dots leave the third part empty", "1.2.3", '.', 4, {"1", "2", "", "3"}},
        {"extra dot stays in the last part", "1.2.3.4.5", '.', 4, {"1", "2", "3", "4.5"}},
        {"no separator at all", "1234", '.', 4, {"", "", "", "1234"}},
        {"empty parts between separators", "...", '.', 4, {"", "", "", ""}},
        {"empty text", "", '.', 4, {"", "", "", ""}},
        {"MAC with four colons", "00:1A:2B:3C:4D", ':', 6, {"00", "1A", "2B", "3C", "", "4D"}},
        {"MAC with six colons", "00:1A:2B:3C:4D:5E:6F", ':', 6, {"00", "1A", "2B", "3C", "4D", "5E:6F"}},
        {"date", "01/02/03", '/', 3, {"01", "02", "03"}},
        {"date with one slash", "1/2", '/', 3, {"1", "", "2"}},
        {"trailing separator", "1/2/", '/', 3, {"1", "2", ""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Split(row.text, row.separator, row.parts), row.expected);
    }
}

}  // namespace
}  // namespace orvalis::config
