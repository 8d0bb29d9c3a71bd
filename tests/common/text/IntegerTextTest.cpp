// Text to integer, as both programs read their fields and the boards'
// records: every form that converts beside every text that must fail, with
// its exact message; the hex form of the MAC parts; the port field's range.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "text/IntegerText.h"

namespace orvalis::text {
namespace {

using namespace std::string_literals;

// Bounds of the result, used where the text is at an edge. The rows "-2147483648", "$80000000" and
// "-$80000000" all expect kMin.
constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

// One row: either the value the text converts to, or the exact message of
// the failure.
struct ConversionCase {
    // Becomes the last part of the gtest name through RowName, so it must be unique within its
    // table and hold only letters, digits and underscores.
    const char* name;
    // A std::string and not a C string, so that rows such as "12\0abc"s keep what stands behind
    // the NUL.
    std::string text;
    // Set by Ok, empty from Fails and FailsHex. It alone decides which half of CheckConversion
    // runs; message and carried are compared only when it is empty.
    std::optional<std::int32_t> value;
    // Written in full, even past a NUL. CheckConversion cuts it at the first NUL before comparing;
    // without one, find gives npos and the whole message counts.
    std::string message;
    std::string carried;  // the whole text handed to the conversion
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConversionCase. A failing row is then printed by its name.
void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

ConversionCase Ok(const char* name, std::string text, std::int32_t value) {
    return {name, std::move(text), value, {}, {}};
}
ConversionCase Fails(const char* name, std::string text, std::string message) {
    // Copied before the return moves text away; the braces are evaluated from left to right, so a
    // copy taken there after the move could find text emptied.
    std::string carried = text;
    return {name, std::move(text), std::nullopt, std::move(message), std::move(carried)};
}
// For HexParaInteiro, whose error carries the text with "$" already in front. The caller passes
// the bare text but writes the message with the "$": " 1A" goes with "'$ 1A' is not a valid
// integer value".
ConversionCase FailsHex(const char* name, std::string text, std::string message) {
    // Passes text by copy, because the next statement still needs it.
    ConversionCase c = Fails(name, text, std::move(message));
    c.carried = "$" + text;
    return c;
}

// Makes a row's text readable in the failure trace: bytes outside 32 to 126 become \xHH, so
// "12\0abc" shows as 12\x00abc.
std::string Printable(const std::string& s) {
    std::string out;
    // Unsigned matters: where char is signed, the byte B2 would be negative and c >> 4 would index
    // before the digits. As unsigned it gives 11 and 2, hence "B2".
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

// Shared by both tables, which differ only in the function passed in. A failure must arrive as
// ConversionError; another exception type leaves this function and gtest fails the row.
void CheckConversion(std::int32_t (*convert)(std::string_view), const ConversionCase& c) {
    SCOPED_TRACE("text \"" + Printable(c.text) + "\"");
    // Tests whether a value is present, not whether it is nonzero, so the row "0" with value 0 is
    // still checked as a success.
    if (c.value) {
        EXPECT_EQ(convert(c.text), *c.value);
        return;
    }
    try {
        const std::int32_t v = convert(c.text);
        // Reached only if convert returned. Without this line, a text wrongly accepted would pass
        // unnoticed.
        ADD_FAILURE() << "converted to " << v << " instead of failing";
    } catch (const ConversionError& e) {
        // what() is a C string: a NUL in the text ends the message there, as
        // the error box shows it.
        EXPECT_EQ(std::string(e.what()), c.message.substr(0, c.message.find('\0')));
        // Compared at full length, unlike the message. For a NUL followed by "12", what() ends
        // after the opening quote, while Text() must still hold all three characters.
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

// Hex digits are counted after the leading zeros: "$0000000012345678" leaves eight and converts,
// "$00100000000" leaves nine and fails. Eight digits fill all 32 bits, so "$FFFFFFFF" is -1, while
// decimal "2147483648" fails. A sign may stand before the prefix but not after it. The literals
// with "\0" and "12" apart must stay split, since "\012" would be one octal escape.
INSTANTIATE_TEST_SUITE_P(
    Table, TextoParaInteiroTest,
    testing::Values(
        // decimal
        Ok("Zero", "0", 0), Ok("Decimal", "1234", 1234), Ok("LeadingZerosAreDecimal", "0012", 12),
        Ok("EightIsNotOctal", "08", 8), Ok("PlusSign", "+7", 7), Ok("MinusSign", "-7", -7), Ok("MinusZero", "-0", 0),
        Ok("LeadingSpaces", "   42", 42), Ok("SpacesBeforeSign", "  -42", -42), Ok("LargestInt32", "2147483647", kMax),
        Ok("SmallestInt32", "-2147483648", kMin), Ok("LongRunOfLeadingZeros", "000000000002147483647", kMax),
        Ok("PortNumber", "2051", 2051), Fails("AboveInt32", "2147483648", "'2147483648' is not a valid integer value"),
        Fails("BelowInt32", "-2147483649", "'-2147483649' is not a valid integer value"),
        Fails("FarAboveInt32", "99999999999999999999", "'99999999999999999999' is not a valid integer value"),
        // hexadecimal, four prefixes
        Ok("DollarPrefix", "$FF", 255), Ok("DollarLowerCaseDigits", "$ff", 255), Ok("LowerXPrefix", "xA", 10),
        Ok("UpperXPrefix", "X1f", 31), Ok("ZeroLowerXPrefix", "0x10", 16), Ok("ZeroUpperXPrefix", "0X10", 16),
        Ok("DollarUpperCaseDigits", "$1F", 31), Ok("LowerXTwoDigits", "x10", 16), Ok("UpperXTwoDigits", "X10", 16),
        Ok("ZeroXPort", "0x803", 2051), Ok("ZeroUpperXLowerCaseDigits", "0Xff", 255), Ok("SignedHex", "-$10", -16),
        Ok("SignBeforeHex", "-$1", -1), Ok("PlusBeforeZeroX", "+0x7F", 127), Ok("SpacesBeforeHex", "  $a", 10),
        Ok("EightFsIsMinusOne", "$FFFFFFFF", -1), Ok("ZeroXEightFsIsMinusOne", "0xFFFFFFFF", -1),
        Ok("HexTopBitIsSigned", "$80000000", kMin), Ok("HexLargestPositive", "$7FFFFFFF", kMax),
        Ok("NegatedHexSmallest", "-$80000000", kMin),
        Ok("EightDigitsAfterLeadingZeros", "$0000000012345678", 0x12345678), Ok("HexAllZeros", "$000000000000", 0),
        Ok("HexLeadingZerosFree", "$000000000001", 1),
        Fails("NineHexDigits", "$123456789", "'$123456789' is not a valid integer value"),
        Fails("NineHexDigitsAfterZeros", "$00100000000", "'$00100000000' is not a valid integer value"),
        Fails("OneAndEightZeros", "$100000000", "'$100000000' is not a valid integer value"),
        Fails("NotAHexDigit", "$1G", "'$1G' is not a valid integer value"),
        Fails("HexDigitWithoutPrefix", "1A", "'1A' is not a valid integer value"),
        Fails("Letters", "abc", "'abc' is not a valid integer value"),
        Fails("HashIsNoPrefix", "#1F", "'#1F' is not a valid integer value"),
        Fails("ZeroXWithBlank", "0 x1", "'0 x1' is not a valid integer value"),
        Fails("TwoPrefixes", "0x$1", "'0x$1' is not a valid integer value"),
        Fails("SignAfterPrefix", "$-1", "'$-1' is not a valid integer value"),
        Fails("BlankAfterPrefix", "$ 1", "'$ 1' is not a valid integer value"),
        // the text ends at its first NUL
        Ok("NulEndsTheText", "12\0abc"s, 12), Ok("NulAfterDigitsAndBlank", "  5\0 x"s, 5),
        Ok("NulEndsHexText", "$1F\0G"s, 31), Ok("NulEndsTheTextBeforeALetter", "12\0x"s, 12),
        Fails("NulBeforeAnyDigit",
              "\0"
              "12"s,
              "'\0"
              "12' is not a valid integer value"s),
        // only spaces lead, nothing trails
        Fails("LeadingTab", "\t5", "'\t5' is not a valid integer value"),
        Fails("BlankAfterDigits", "12 ", "'12 ' is not a valid integer value"),
        Fails("BlankAfterPort", "2051 ", "'2051 ' is not a valid integer value"),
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

// With "$" in front, a leading blank lands behind the prefix: " 1A" fails as "$ 1A", although
// TextoParaInteiro accepts "  $a". An empty text leaves a lone "$", and that is what the message
// quotes.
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
// TextToPort: the range of a TCP port, not cut to 16 bits

TEST(TextToPort, RefusesNumbersOutsideTheTcpRange) {
    // Both ends of the range are valid, and the field takes the same hex prefix and leading spaces
    // as TextoParaInteiro.
    EXPECT_EQ(TextToPort("0"), 0);
    EXPECT_EQ(TextToPort("65535"), 65535);
    EXPECT_EQ(TextToPort("$FFFF"), 65535);
    EXPECT_EQ(TextToPort("  2051"), 2051);
    // Cut to 16 bits, these would pass as 0, 65535 and 4464. Each is plain decimal, so the number
    // in the message reads the same as the text.
    for (const char* text : {"65536", "-1", "70000"}) {
        try {
            TextToPort(text);
            // FAIL returns from the whole test, so the remaining texts and the checks below are
            // skipped once one is accepted.
            FAIL() << text;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "Port " + std::string(text) + " is out of range (0 to 65535)");
            EXPECT_EQ(e.Text(), text);
        }
    }
    // The number the message names is the converted one, not the text.
    try {
        // Hex 10000 is 65536, one past the end, and the message must show it in decimal.
        TextToPort("$10000");
        FAIL() << "$10000";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "Port 65536 is out of range (0 to 65535)");
    }
    try {
        // A text that is no number keeps the conversion's own message and says nothing of the
        // range. The type is the same, so one handler covers both failures.
        TextToPort("abc");
        FAIL() << "abc";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'abc' is not a valid integer value");
    }
}

}  // namespace
}  // namespace orvalis::text
