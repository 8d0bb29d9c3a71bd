// The traffic log on the program's block source: blocks taken in quick
// succession come ready from a worker thread, and two logs filled at once
// never share one.
#include <gtest/gtest.h>

#include <string>

#include "core/TrafficLog.h"
#include "platform/LogBlocks.h"
#include "system/Memory.h"

namespace orvalis::manager {
namespace {

// Entry `i` of log `which`: 256 KiB that tell both apart everywhere.
std::string EntryOf(int which, int i) {
    std::string entry(256 * 1024, 'a');
    for (std::size_t k = 0; k < entry.size(); ++k)
        entry[k] = static_cast<char>('A' + (static_cast<std::size_t>(which * 31 + i * 7) + k / 4096) % 26);
    return entry;
}

TEST(LogBlocks, TwoLogsFilledAtOnceOnReadyBlocksKeepEveryByte) {
    system::ReturnLargeBuffersToTheSystem();
    UseLargePagesForTheLog();
    TrafficLog a, b;
    constexpr int kEntries = 96;  // 24 MiB each, 12 blocks
    // A clear keeps the text for its undo; the next one lets the blocks go.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < kEntries; ++i) {
            a.Append(EntryOf(0, i), i);
            b.Append(EntryOf(1, i), i);
        }
        ASSERT_EQ(a.EntryCount(), static_cast<std::size_t>(kEntries));
        ASSERT_EQ(b.EntryCount(), static_cast<std::size_t>(kEntries));
        for (int i = 0; i < kEntries; ++i) {
            ASSERT_EQ(a.EntryAt(static_cast<std::size_t>(i)), EntryOf(0, i)) << "entry " << i;
            ASSERT_EQ(b.EntryAt(static_cast<std::size_t>(i)), EntryOf(1, i)) << "entry " << i;
        }
        a.Clear();
        b.Clear();
    }
}

}  // namespace
}  // namespace orvalis::manager
