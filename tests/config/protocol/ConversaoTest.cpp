// Text-to-integer conversion, the hex form used for MAC parts, and the trim
// and split rules that the codec applies before converting.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Conversao.h"

namespace orvalis::config {
namespace {

using namespace std::string_literals;

// Rows built by Ok, Fails and FailsHex go through two parameterised suites into CheckConversion,
// which calls the conversion by function pointer. A row that holds a value expects that number
// back; a row without one expects a ConversionError whose message and carried text both match. The
// Trim and Split tests walk local tables instead, tracing the row name so that a failure points at
// its row.
constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

// One row: either the value the text converts to, or the exact message of
// the failure.
struct ConversionCase {
    // Becomes the end of the googletest test name through RowName, so it must be unique within its
    // suite and hold only letters, digits or underscores.
    const char* name;
    std::string text;
    // Empty means the conversion has to fail. Presence decides, not the number, so an expected 0
    // is still a success row.
    std::optional<std::int32_t> value;
    std::string message;
    std::string carried;  // the whole text handed to the conversion
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConversionCase; a failure then shows the row's name instead of a dump of its bytes.
void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

ConversionCase Ok(const char* name, std::string text, std::int32_t value) {
    return {name, std::move(text), value, {}, {}};
}
ConversionCase Fails(const char* name, std::string text, std::string message) {
    // Copied before the return statement moves text away: the braces are evaluated left to right,
    // so text would already be moved from when the last member is set.
    std::string carried = text;
    return {name, std::move(text), std::nullopt, std::move(message), std::move(carried)};
}
ConversionCase FailsHex(const char* name, std::string text, std::string message) {
    // Text is copied here, not moved, because the next line still needs it: the row "1A " ends up
    // carrying "$1A ".
    ConversionCase c = Fails(name, text, std::move(message));
    c.carried = "$" + text;
    return c;
}

// Writes bytes outside 32 to 126 as two hex digits, high half first: 0xB2 gives hex[11] and
// hex[2], so \xB2. The loop variable is unsigned because a negative char would give a negative
// index into hex.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) {
            out.push_back(static_cast<char>(c));
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

void CheckConversion(std::int32_t (*convert)(const std::string&), const ConversionCase& c) {
    SCOPED_TRACE("text \"" + Printable(c.text) + "\"");
    if (c.value) {
        EXPECT_EQ(convert(c.text), *c.value);
        return;
    }
    try {
        const std::int32_t v = convert(c.text);
        // Without this line a conversion that wrongly returns would let the row pass, as there
        // would be no exception to check.
        ADD_FAILURE() << "converted to " << v << " instead of failing";
    } catch (const ConversionError& e) {
        // what() is a C string: a NUL in the text ends the message there, as
        // the error box shows it.
        EXPECT_EQ(std::string(e.what()), c.message.substr(0, c.message.find('\0')));
        // Compared as full strings, so bytes behind a NUL count too. For NulBeforeAnyDigit the
        // message check above sees just the opening quote, while this one compares all three
        // bytes.
        EXPECT_EQ(e.Text(), c.carried);
    }
}

template <typename Case>
std::string RowName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------
// TextoParaInteiro

class TextoParaInteiroTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(TextoParaInteiroTest, ConvertsOrFailsWithItsMessage) { CheckConversion(&TextoParaInteiro, GetParam()); }

// Hex is read as a 32-bit pattern: $FFFFFFFF gives -1, and negating $80000000 wraps back to kMin.
// The digit limit counts from the first non-zero digit, so $0000000012345678 fits with eight,
// while $00100000000 has nine and fails. Decimal does not wrap: 2147483648 fails. The s suffix
// keeps the bytes behind an embedded NUL, which a plain literal would lose on becoming a
// std::string. "\0" and "12" are separate pieces because "\012" would be a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    Table, TextoParaInteiroTest,
    testing::Values(
        // decimal
        Ok("Zero", "0", 0), Ok("Decimal", "1234", 1234), Ok("LeadingZerosAreDecimal", "0012", 12),
        Ok("EightIsNotOctal", "08", 8), Ok("PlusSign", "+7", 7), Ok("MinusSign", "-7", -7),
        Ok("MinusZero", "-0", 0), Ok("LeadingSpaces", "   42", 42), Ok("SpacesBeforeSign", "  -42", -42),
        Ok("LargestInt32", "2147483647", kMax), Ok("SmallestInt32", "-2147483648", kMin),
        Ok("LongRunOfLeadingZeros", "000000000002147483647", kMax),
        Fails("AboveInt32", "2147483648", "'2147483648' is not a valid integer value"),
        Fails("BelowInt32", "-2147483649", "'-2147483649' is not a valid integer value"),
        Fails("FarAboveInt32", "99999999999999999999", "'99999999999999999999' is not a valid integer value"),
        // hexadecimal, four prefixes
        Ok("DollarPrefix", "$FF", 255), Ok("DollarLowerCaseDigits", "$ff", 255), Ok("LowerXPrefix", "xA", 10),
        Ok("UpperXPrefix", "X1f", 31), Ok("ZeroLowerXPrefix", "0x10", 16), Ok("ZeroUpperXPrefix", "0X10", 16),
        Ok("SignBeforeHex", "-$1", -1), Ok("PlusBeforeZeroX", "+0x7F", 127), Ok("SpacesBeforeHex", "  $a", 10),
        Ok("EightFsIsMinusOne", "$FFFFFFFF", -1), Ok("ZeroXEightFsIsMinusOne", "0xFFFFFFFF", -1),
        Ok("HexTopBitIsSigned", "$80000000", kMin), Ok("HexLargestPositive", "$7FFFFFFF", kMax),
        Ok("NegatedHexSmallest", "-$80000000", kMin),
        Ok("EightDigitsAfterLeadingZeros", "$0000000012345678", 0x12345678),
        Ok("HexAllZeros", "$000000000000", 0),
        Fails("NineHexDigits", "$123456789", "'$123456789' is not a valid integer value"),
        Fails("NineHexDigitsAfterZeros", "$00100000000", "'$00100000000' is not a valid integer value"),
        Fails("NotAHexDigit", "$1G", "'$1G' is not a valid integer value"),
        Fails("HexDigitWithoutPrefix", "1A", "'1A' is not a valid integer value"),
        Fails("HashIsNoPrefix", "#1F", "'#1F' is not a valid integer value"),
        Fails("ZeroXWithBlank", "0 x1", "'0 x1' is not a valid integer value"),
        Fails("TwoPrefixes", "0x$1", "'0x$1' is not a valid integer value"),
        Fails("SignAfterPrefix", "$-1", "'$-1' is not a valid integer value"),
        Fails("BlankAfterPrefix", "$ 1", "'$ 1' is not a valid integer value"),
        // the text ends at its first NUL
        Ok("NulEndsTheText", "12\0abc"s, 12), Ok("NulAfterDigitsAndBlank", "  5\0 x"s, 5),
        Ok("NulEndsHexText", "$1F\0G"s, 31),
        Fails("NulBeforeAnyDigit", "\0"
                                   "12"s,
              "'\0"
              "12' is not a valid integer value"s),
        // only spaces lead, nothing trails
        Fails("LeadingTab", "\t5", "'\t5' is not a valid integer value"),
        Fails("BlankAfterDigits", "12 ", "'12 ' is not a valid integer value"),
        Fails("BlankBetweenDigits", "1 2", "'1 2' is not a valid integer value"),
        Fails("BlankAfterSign", "- 5", "'- 5' is not a valid integer value"),
        Fails("TwoSigns", "+-1", "'+-1' is not a valid integer value"),
        Fails("TrailingSign", "5-", "'5-' is not a valid integer value"),
        Fails("DecimalPoint", "1.5", "'1.5' is not a valid integer value"),
        Fails("NonAsciiDigitLookalike", "1\xB2", "'1\xB2' is not a valid integer value"),
        // nothing to convert
        Fails("Empty", "", "'' is not a valid integer value"),
        Fails("SpacesOnly", "   ", "'   ' is not a valid integer value"),
        Fails("LonePlus", "+", "'+' is not a valid integer value"),
        Fails("LoneMinus", "-", "'-' is not a valid integer value"),
        Fails("LoneDollar", "$", "'$' is not a valid integer value"),
        Fails("LoneLowerX", "x", "'x' is not a valid integer value"),
        Fails("LoneUpperX", "X", "'X' is not a valid integer value"),
        Fails("LoneZeroX", "0x", "'0x' is not a valid integer value"),
        Fails("SignAndPrefixOnly", "-$", "'-$' is not a valid integer value")),
    RowName<ConversionCase>);

// ---------------------------------------------------------------------------
// HexParaInteiro: "$" in front, the text itself not trimmed

class HexParaInteiroTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(HexParaInteiroTest, ConvertsOrFailsWithItsMessage) { CheckConversion(&HexParaInteiro, GetParam()); }

// The blank in " 1A" ends up behind the dollar, where leading spaces are no longer skipped, so the
// row fails. "0x1A" fails because x is no hex digit once the dollar has served as prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, HexParaInteiroTest,
    testing::Values(Ok("TwoDigits", "1A", 0x1A), Ok("LowerCase", "1a", 0x1A), Ok("ThreeDigits", "1A2", 0x1A2),
                    Ok("LeadingZero", "00", 0), Ok("EightFs", "FFFFFFFF", -1),
                    FailsHex("Empty", "", "'$' is not a valid integer value"),
                    FailsHex("LeadingBlankNotTrimmed", " 1A", "'$ 1A' is not a valid integer value"),
                    FailsHex("TrailingBlankNotTrimmed", "1A ", "'$1A ' is not a valid integer value"),
                    FailsHex("SignAfterDollar", "-1", "'$-1' is not a valid integer value"),
                    FailsHex("SecondPrefix", "0x1A", "'$0x1A' is not a valid integer value"),
                    FailsHex("NotHex", "GG", "'$GG' is not a valid integer value")),
    RowName<ConversionCase>);

// ---------------------------------------------------------------------------
// Trim and Split

TEST(Trim, RemovesCodesZeroToThirtyTwoAtBothEndsOnly) {
    // Code 160 is negative where char is signed, so a signed comparison with 32 would trim it;
    // that row guards against this. In " 5\x1F\x7F " the last blank goes, then code 127 stops the
    // trimming and shields the \x1F before it.
    const struct {
        const char* name;
        std::string text;
        std::string trimmed;
    } rows[] = {
        {"nothing to trim", "abc", "abc"},
        {"blanks inside stay", "  a b  ", "a b"},
        {"control characters", "\t\r\n\x01" "5\x1F", "5"},
        {"code 127 stays", "\x7F" "5\x7F", "\x7F" "5\x7F"},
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

// The result has exactly the requested number of parts. At most parts - 1 separators cut, the text
// behind the last cut goes into the last slot, and slots left over in between stay empty: "1.2.3"
// in four parts cuts twice, giving "1", "2", "", "3".
TEST(Split, CutsAtTheFirstSeparatorsAndKeepsTheRestInTheLastPart) {
    using Parts = std::vector<std::string>;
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
