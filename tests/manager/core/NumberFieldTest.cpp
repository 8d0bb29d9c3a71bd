// The number field's rules without a widget: its value, text, steps and limits.
#include "core/NumberField.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvalis::manager {
namespace {

struct NumberRow {
    const char* name;
    std::string typed;
    int maximum;
    std::function<void(NumberField&)> act;  // after typing; may be empty
    int value;                              // what a command reads afterwards
    std::string text;                       // what the field shows afterwards
};

void PrintTo(const NumberRow& row, std::ostream* os) { *os << row.name; }

class NumberFieldRules : public ::testing::TestWithParam<NumberRow> {};

TEST_P(NumberFieldRules, ValueAndText) {
    const NumberRow& row = GetParam();
    NumberField field(1, 8, 1);
    field.SetText(row.typed);
    field.SetMaximum(row.maximum);
    if (row.act) row.act(field);
    EXPECT_EQ(field.Value(), row.value);
    EXPECT_EQ(field.Text(), row.text);
}

const auto up = [](NumberField& f) { f.Step(+1); };
const auto down = [](NumberField& f) { f.Step(-1); };
const auto leave = [](NumberField& f) { f.Leave(); };

INSTANTIATE_TEST_SUITE_P(
    Rows, NumberFieldRules,
    ::testing::Values(
        // Typing alone keeps the text; the value is what it spells, else 1.
        NumberRow{"typed_0_kept", "0", 8, nullptr, 0, "0"}, NumberRow{"typed_12_kept", "12", 8, nullptr, 12, "12"},
        NumberRow{"typed_empty_reads_1", "", 8, nullptr, 1, ""}, NumberRow{"typed_plus_3", "+3", 8, nullptr, 3, "+3"},
        NumberRow{"typed_fraction_reads_1", "1.5", 8, nullptr, 1, "1.5"},
        NumberRow{"lone_minus_reads_1", "-", 8, nullptr, 1, "-"},
        NumberRow{"beyond_32_bits_reads_1", "99999999999", 8, nullptr, 1, "99999999999"},
        // Leaving brings the number into range, and only the number.
        NumberRow{"leave_0_gives_1", "0", 8, leave, 1, "1"}, NumberRow{"leave_12_gives_8", "12", 8, leave, 8, "8"},
        NumberRow{"leave_empty_stays_empty", "", 8, leave, 1, ""},
        NumberRow{"leave_plus_3_in_range_kept", "+3", 8, leave, 3, "+3"},
        NumberRow{"leave_fraction_kept", "1.5", 8, leave, 1, "1.5"},
        NumberRow{"leave_5_under_1E1S", "5", 1, leave, 1, "1"},
        // Steps of one, held at the limits.
        NumberRow{"up_from_7", "7", 8, up, 8, "8"}, NumberRow{"up_at_maximum", "9999", 9999, up, 9999, "9999"},
        NumberRow{"down_at_minimum", "1", 8, down, 1, "1"}, NumberRow{"up_from_empty", "", 8, up, 2, "2"},
        NumberRow{"down_from_12_to_maximum", "12", 8, down, 8, "8"}, NumberRow{"up_from_minus_5", "-5", 8, up, 1, "1"},
        NumberRow{"up_under_1E1S", "1", 1, up, 1, "1"},
        // A maximum lowered under the shown number: kept until stepped.
        NumberRow{"lowered_maximum_keeps_8", "8", 2, nullptr, 8, "8"},
        NumberRow{"lowered_maximum_then_down", "8", 2, down, 2, "2"},
        NumberRow{"lowered_maximum_then_up", "8", 2, up, 2, "2"},
        NumberRow{"lowered_maximum_then_leave", "8", 2, leave, 2, "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberFieldRules, TypedCharacters) {
    for (char c : std::string("0123456789+-.,")) EXPECT_TRUE(NumberField::AcceptsCharacter(c)) << c;
    for (char c : std::string("aZ $e")) EXPECT_FALSE(NumberField::AcceptsCharacter(c)) << c;
}

}  // namespace
}  // namespace orvalis::manager
