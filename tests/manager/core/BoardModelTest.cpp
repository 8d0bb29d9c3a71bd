// The board model: its sizes and the selector's indexes.
#include "core/BoardModel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvalis::manager {
namespace {

TEST(BoardModel, SizesAndTheirIndexes) {
    EXPECT_EQ(BoardSize(0), 1);
    EXPECT_EQ(BoardSize(1), 2);
    EXPECT_EQ(BoardSize(2), 4);
    EXPECT_EQ(BoardSize(kDefaultModel), 8);
    EXPECT_THROW(BoardSize(4), std::out_of_range);
}

}  // namespace
}  // namespace orvalis::manager
