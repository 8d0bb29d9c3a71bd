// The device table: slots 1..255, nothing outside.

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "protocol/Tparametros.h"

namespace orvalis::config {
namespace {

// Runs the mutable and the const subscript of the table side by side: slots just outside the range
// and at the limits of int throw from either, and text written at both ends reads back without
// touching the slots between.
TEST(DeviceTable, SlotsOutsideOneTo255Throw) {
    DeviceState state;
    const TEquipamentos& table = state.Equipamentos;
    for (int slot : {0, 256, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(slot);
        EXPECT_THROW((void)state.Equipamentos[slot], std::out_of_range);
        EXPECT_THROW((void)table[slot], std::out_of_range);
    }
}

TEST(DeviceTable, FirstAndLastSlotAreDistinctAndKeepTheirText) {
    DeviceState state;
    state.Equipamentos[1].MACAdd = "00:00:00:00:00:01";
    state.Equipamentos[255].MACAdd = "00:00:00:00:00:FF";
    state.Equipamentos[255].LocIPAdd = "10.0.0.255";

    const TEquipamentos& table = state.Equipamentos;
    EXPECT_EQ(table[1].MACAdd, "00:00:00:00:00:01");
    EXPECT_EQ(table[1].LocIPAdd, "");
    EXPECT_EQ(table[255].MACAdd, "00:00:00:00:00:FF");
    EXPECT_EQ(table[255].LocIPAdd, "10.0.0.255");
    // Slots 2 to 254 must still equal a default record, so a write landing on a neighbour, such as
    // 255 stored at 254, would show here.
    for (int slot = 2; slot <= 254; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(table[slot], Tparametros{});
    }
}

}  // namespace
}  // namespace orvalis::config
