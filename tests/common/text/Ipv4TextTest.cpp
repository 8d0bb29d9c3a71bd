// IPv4 text: what a person types and what the dialog's masked fields hold,
// each read by its own rules; writing; the rules of a mask.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/Ipv4Text.h"

namespace orvalis::text {
namespace {

constexpr const char* kNotDotted = "not four groups of digits joined by '.'";

// One text under both readings. whyTyped is compared when typed is empty and ignored otherwise.
// The masked reading's reason is not asked for, so a row tells nothing about its wording.
struct Case {
    const char* text;
    std::optional<std::uint32_t> typed;  // nothing: refused
    const char* whyTyped;                // the reason, when refused
    std::optional<std::uint32_t> masked;
};

TEST(Ipv4Text, TypedAndMaskedForms) {
    const std::vector<Case> cases = {
        {"192.168.0.10", 0xC0A8000A, "", 0xC0A8000A},
        {"0.0.0.0", 0, "", 0},
        {"255.255.255.255", 0xFFFFFFFF, "", 0xFFFFFFFF},
        // Leading zeros: octal to other tools, decimal in the dialog's fields.
        {"010.001.002.003", std::nullopt, "group 010 has a leading zero, which other tools read as octal", 0x0A010203},
        {"192.168.000.200", std::nullopt, "group 000 has a leading zero, which other tools read as octal", 0xC0A800C8},
        {"1.2.3.04", std::nullopt, "group 04 has a leading zero, which other tools read as octal", 0x01020304},
        // Blanks as the masked fields leave them.
        {"10 .1  .2  .3  ", std::nullopt, kNotDotted, 0x0A010203},
        {"  1.2.3.4", std::nullopt, kNotDotted, 0x01020304},
        {"192.168.0  .10 ", std::nullopt, kNotDotted, 0xC0A8000A},
        {"   .   .   .   ", std::nullopt, kNotDotted, std::nullopt},
        {"256.1.1.1", std::nullopt, "group 256 is above 255", std::nullopt},
        {"1.2.3.999", std::nullopt, "group 999 is above 255", std::nullopt},
        {"1.2.3", std::nullopt, kNotDotted, std::nullopt},
        {"1.2.3.4.5", std::nullopt, kNotDotted, std::nullopt},
        {"1..3.4", std::nullopt, kNotDotted, std::nullopt},
        {"1.2.3.", std::nullopt, kNotDotted, std::nullopt},
        {"1 2.3.4.5", std::nullopt, kNotDotted, std::nullopt},
        {"1.2.3.x", std::nullopt, kNotDotted, std::nullopt},
        {"1.2.3.+4", std::nullopt, kNotDotted, std::nullopt},
        {"1.2.3.0x4", std::nullopt, kNotDotted, std::nullopt},
        {"1.2.3.0004", std::nullopt, kNotDotted, std::nullopt},
        {"", std::nullopt, kNotDotted, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A marker, so that an accepted text is seen to leave the caller's string alone: a reader
        // that cleared it first would fail here.
        std::string why = "untouched";
        EXPECT_EQ(ParseIpv4(c.text, Ipv4Form::Typed, &why), c.typed);
        EXPECT_EQ(why, c.typed ? "untouched" : c.whyTyped);
        EXPECT_EQ(ParseIpv4(c.text, Ipv4Form::Masked), c.masked);
        if (c.masked) {
            EXPECT_EQ(ParseIpv4(Ipv4Text(*c.masked)), c.masked);  // what is written reads back typed
        }
    }
}

TEST(Ipv4Text, WrittenWithoutLeadingZeros) {
    EXPECT_EQ(Ipv4Text(0xC0A800C8), "192.168.0.200");
    EXPECT_EQ(Ipv4Text(0), "0.0.0.0");
    EXPECT_EQ(Ipv4Text(0x0A000001), "10.0.0.1");
    EXPECT_EQ(Ipv4Text(0xFFFFFFFF), "255.255.255.255");
}

// Judges the shape alone, four non-empty groups of digits: 999 and the four-digit 0004 pass here
// although ParseIpv4 refuses both. Blanks are not forgiven, even at the front.
TEST(Ipv4Text, DottedDigitsWhetherAddressOrNot) {
    for (const char* yes : {"1.2.3.4", "010.001.002.003", "999.1.1.1", "1.2.3.0004"})
        EXPECT_TRUE(IsDottedDigits(yes)) << yes;
    for (const char* no :
         {"board.local", "1.2.3", "1.2.3.4.5", "1..3.4", "1.2.3.", ".1.2.3", "1.2.3.x", " 1.2.3.4", ""})
        EXPECT_FALSE(IsDottedDigits(no)) << no;
}

TEST(Ipv4Text, MasksOnesFromTheTop) {
    struct Mask {
        std::uint32_t mask;
        bool contiguous;
        // Counted down to the first zero even when the mask is not contiguous: 0xFF00FF00 gives 8,
        // not 16, and 0x000000FF gives 0. The ends 0 and 32 have rows because a 32-bit shift by 32
        // is undefined in C++.
        int prefix;  // the ones at the top
    };
    const std::vector<Mask> masks = {
        {0xFFFFFF00, true, 24}, {0xFFFFFFFF, true, 32}, {0x00000000, true, 0},   {0x80000000, true, 1},
        {0xFFFFF000, true, 20}, {0xFF00FF00, false, 8}, {0xFFFFFF01, false, 24}, {0x000000FF, false, 0},
    };
    for (const Mask& m : masks) {
        SCOPED_TRACE(Ipv4Text(m.mask));
        EXPECT_EQ(IsContiguousMask(m.mask), m.contiguous);
        EXPECT_EQ(PrefixLength(m.mask), m.prefix);
    }
}

}  // namespace
}  // namespace orvalis::text
