// The radio group's rules without a widget: its selection, arrows and columns.
#include "core/RadioGroup.h"

#include <gmock/gmock.h>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;

TEST(RadioGroupRules, SelectionStaysInsideTheItems) {
    RadioGroup group({"a", "b", "c"}, 1, 1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_FALSE(group.Select(3));
    EXPECT_FALSE(group.Select(-1));
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_TRUE(group.Select(2));
    EXPECT_EQ(group.ItemIndex(), 2);
}

TEST(RadioGroupRules, ArrowsStepRoundTheItems) {
    const RadioGroup model({"1E1S", "2E2S", "4E4S", "8E8S"}, 4, 3);
    struct Step {
        int from, step, to;
    };
    for (const Step& s : {Step{0, 1, 1}, Step{2, 1, 3}, Step{3, 1, 0}, Step{0, -1, 3}, Step{3, -1, 2}})
        EXPECT_EQ(model.Neighbour(s.from, s.step), s.to) << s.from << " " << s.step;
    const RadioGroup output({"0 - Desliga", "1 - Liga"}, 1, 0);
    EXPECT_EQ(output.Neighbour(1, 1), 0);
    EXPECT_EQ(output.Neighbour(0, -1), 1);
}

TEST(RadioGroupRules, ArrangesDownEachColumnFirst) {
    // Four items in four columns: one row, columns share width less 10.
    EXPECT_THAT(
        RadioGroup({"1E1S", "2E2S", "4E4S", "8E8S"}, 4, 3).Arrange(473, 49, 13),
        ElementsAre(Rect{8, 14, 115, 31}, Rect{123, 14, 115, 31}, Rect{238, 14, 115, 31}, Rect{353, 14, 115, 31}));
    // Two items in one column: two rows under the caption.
    EXPECT_THAT(RadioGroup({"0 - Desliga", "1 - Liga"}, 1, 0).Arrange(85, 49, 13),
                ElementsAre(Rect{8, 14, 75, 15}, Rect{8, 29, 75, 15}));
    // What the rows leave over (32 = 3 x 10 + 2) is split above and below.
    EXPECT_THAT(RadioGroup({"a", "b", "c"}, 1, 0).Arrange(85, 50, 13),
                ElementsAre(Rect{8, 15, 75, 10}, Rect{8, 25, 75, 10}, Rect{8, 35, 75, 10}));
    // Three items in two columns: the first column holds two.
    EXPECT_THAT(RadioGroup({"a", "b", "c"}, 2, 0).Arrange(110, 60, 10),
                ElementsAre(Rect{8, 11, 50, 22}, Rect{8, 33, 50, 22}, Rect{58, 11, 50, 22}));
}

}  // namespace
}  // namespace orvalis::manager
