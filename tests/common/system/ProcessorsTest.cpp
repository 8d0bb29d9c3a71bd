// How many processors the process may use: its affinity, not the machine's
// count.
#include <thread>

#include <gtest/gtest.h>

#include "system/Processors.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace orvalis::system {
namespace {

TEST(Processors, AtLeastOneAndNoMoreThanTheMachineHas) {
    const int available = ProcessorsAvailable();
    EXPECT_GE(available, 1);
    // The standard lets this return 0 when the count is unknown; the upper bound is then skipped.
    const unsigned all = std::thread::hardware_concurrency();
    if (all > 0) {
        EXPECT_LE(available, static_cast<int>(all));
    }
}

#ifdef __linux__
TEST(Processors, AnAffinityOfOneProcessorCountsOne) {
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(ProcessorsAvailable(), CPU_COUNT(&before));
    // Processor 0 may lie outside the allowed mask, so the lowest one in it is taken: {2, 3} gives
    // 2.
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = ProcessorsAvailable();
    // Put the old mask back, or later tests on this thread would stay pinned to one processor.
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(pinned, 1);
}
#endif

}  // namespace
}  // namespace orvalis::system
