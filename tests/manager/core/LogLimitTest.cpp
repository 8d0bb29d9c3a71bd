// The most of the traffic log kept in memory: the oldest entries leave
// first, in batches, what stays is exactly the newest entries with their
// lines, the storage held stays flat however much more comes, and the first
// drop is announced once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LogLimit.h"
#include "core/TrafficLog.h"

namespace orvalis::manager {
namespace {

constexpr std::uint64_t kMiB = LogLimit::kMiB;

// Entry `i`: a short one, a long one with many lines (its breaks are kept
// in a list of their own), or a long line; each tells its number.
std::string EntryOf(std::size_t i) {
    const std::string tag = "[Rxd] " + std::to_string(i) + ":";
    switch (i % 3) {
    case 0: return tag;
    case 1: {
        std::string many = tag;
        for (int k = 0; k < 40; ++k) many += "E;" + std::to_string(k) + "S;1;\r\n";
        return many;
    }
    default: return tag + std::string(3000 + i % 1000, 'x');
    }
}

// The lines the entries from `first` to `end` give, as the log splits them.
std::vector<std::string> LinesOf(std::size_t first, std::size_t end) {
    std::vector<std::string> lines;
    for (std::size_t i = first; i < end; ++i) {
        const std::string entry = EntryOf(i);
        std::size_t start = 0;
        for (std::size_t lf = entry.find('\n'); lf != std::string::npos; lf = entry.find('\n', start)) {
            std::size_t to = lf;
            if (to > start && entry[to - 1] == '\r') --to;
            lines.push_back(entry.substr(start, to - start));
            start = lf + 1;
        }
        lines.push_back(entry.substr(start));
    }
    return lines;
}

// The first entry the log holds, by the number it tells.
std::size_t FirstHeld(const TrafficLog& log) {
    const std::string first = log.EntryAt(0);
    return std::stoul(first.substr(6, first.find(':') - 6));
}

void ExpectHoldsExactlyFrom(const TrafficLog& log, std::size_t first, std::size_t end) {
    ASSERT_EQ(log.EntryCount(), end - first);
    for (std::size_t i = first; i < end; ++i) ASSERT_EQ(log.EntryAt(i - first), EntryOf(i)) << "entry " << i;
    const std::vector<std::string> lines = LinesOf(first, end);
    ASSERT_EQ(log.LineCount(), lines.size());
    std::size_t entry = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        ASSERT_EQ(log.LineAt(l), lines[l]) << "line " << l;
        if (log.EntryOfLine(l) != TrafficLog::npos) {
            ASSERT_EQ(log.EntryOfLine(l), entry++) << "line " << l;
        }
    }
    EXPECT_EQ(entry, end - first);
}

TEST(LogLimit, TheOldestEntriesLeaveAndWhatIsHeldStaysFlat) {
    TrafficLog log;
    std::vector<std::size_t> appended;
    log.onAppend = [&](std::size_t entry) { appended.push_back(entry); };
    LogLimit limit(2);  // MiB
    int announcements = 0;
    std::size_t drops = 0;
    std::size_t i = 0;
    for (std::uint64_t sent = 0; sent < 12 * kMiB; ++i) {
        const std::string entry = EntryOf(i);
        sent += entry.size();
        log.Append(entry, static_cast<std::int64_t>(i));
        // The index the log reports for a new entry counts what it holds.
        ASSERT_EQ(appended.back(), log.EntryCount() - 1);
        const std::uint64_t dropped = log.LinesDropped();
        if (const auto notice = limit.Keep(log)) {
            ++announcements;
            EXPECT_EQ(*notice, logentry::LimitReached(2));
        }
        ASSERT_LE(log.HeldBytes(), 2 * kMiB) << "after entry " << i;
        if (log.LinesDropped() != dropped) {
            ++drops;
            // A batch: an eighth of the limit below it.
            ASSERT_LE(log.HeldBytes(), 2 * kMiB - 2 * kMiB / 8) << "after entry " << i;
        }
    }
    EXPECT_EQ(announcements, 1);
    EXPECT_GT(drops, 10u);
    EXPECT_LT(drops, i / 20);
    const std::size_t first = FirstHeld(log);
    EXPECT_GT(first, 0u);
    ExpectHoldsExactlyFrom(log, first, i);
    EXPECT_EQ(log.EntryTime(0), static_cast<std::int64_t>(first));
    EXPECT_GT(log.LinesDropped(), 0u);
}

// The operator's edits among the oldest lines go with them; those among the
// newest stay where they are.
TEST(LogLimit, EditedLinesGoWithTheirEntriesOrStay) {
    TrafficLog log;
    for (std::size_t i = 0; i < 300; ++i) log.Append(EntryOf(i), 0);
    log.Insert({1, 0}, "old ");
    const std::size_t late = log.LineCount() - 2;
    log.Insert({late, 0}, "new ");
    const std::string lateLine = log.LineAt(late);
    const std::uint64_t linesBefore = log.LineCount();

    const std::size_t dropped = log.DropOldest(log.BytesLogged() / 2);
    ASSERT_GT(dropped, 0u);
    EXPECT_EQ(log.EntryAt(0), EntryOf(dropped));
    EXPECT_EQ(log.LineAt(0), LinesOf(dropped, dropped + 1).front());
    EXPECT_EQ(log.LineCount() + log.LinesDropped(), linesBefore);
    EXPECT_EQ(log.LineAt(late - log.LinesDropped()), lateLine);
    EXPECT_EQ(log.Text().find("old "), std::string::npos);
    // What is left can be edited, cleared and its clear undone.
    log.Insert({0, 0}, "> ");
    EXPECT_EQ(log.LineAt(0), "> " + LinesOf(dropped, dropped + 1).front());
    const std::string text = log.Text();
    log.Clear();
    log.Append("[Info] Lookup...", 1);
    log.UndoClear();
    EXPECT_EQ(log.Text(), text + "\n[Info] Lookup...");
    EXPECT_EQ(log.EntryCount(), 300 - dropped + 1);
    EXPECT_EQ(log.EntryAt(300 - dropped), "[Info] Lookup...");
}

// The last entry always stays, and a clear's undo is the first to go.
TEST(LogLimit, TheLastEntryStaysAndAClearsUndoGoesFirst) {
    TrafficLog log;
    for (std::size_t i = 0; i < 10; ++i) log.Append(EntryOf(i), 0);
    EXPECT_EQ(log.DropOldest(kMiB * 1024), 9u);
    ExpectHoldsExactlyFrom(log, 9, 10);

    for (std::size_t i = 10; i < 400; ++i) log.Append(EntryOf(i), 0);
    log.Clear();
    for (std::size_t i = 400; i < 410; ++i) log.Append(EntryOf(i), 0);
    ASSERT_TRUE(log.CanUndoClear());
    const std::uint64_t undo = log.HeldBytes() - log.BytesLogged() - log.IndexBytes();
    EXPECT_EQ(log.DropOldest(undo / 2), 0u);
    EXPECT_FALSE(log.CanUndoClear());
    ExpectHoldsExactlyFrom(log, 400, 410);
}

}  // namespace
}  // namespace orvalis::manager
