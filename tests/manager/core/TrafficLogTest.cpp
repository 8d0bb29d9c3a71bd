// The traffic log: its entries, lines, edits, clear and undo, and what its
// index costs.
#include "core/LogEntries.h"
#include "core/TrafficLog.h"
#include "../../support/LogModel.h"

#include <gmock/gmock.h>

#include <functional>
#include <numeric>
#include <optional>
#include <random>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;

// One row: entries appended, then the lines the log holds.
struct LogRow {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::string> lines;
};

TEST(TrafficLog, EachEntryIsALineOfItsOwn) {
    const std::vector<LogRow> rows = {
        {"an empty log's one line takes the first entry", {"[Info] Lookup..."}, {"[Info] Lookup..."}},
        {"entries in order", {"a", "b"}, {"a", "b"}},
        {"CR LF at the end leaves an empty line", {"[Txd] x\r\n", "next"}, {"[Txd] x", "", "next"}},
        {"a lone LF breaks too", {"a\nb"}, {"a", "b"}},
        {"a lone CR is part of its line", {"a\rb", "c\r"}, {"a\rb", "c\r"}},
        {"CR CR LF keeps the first CR", {"a\r\r\n"}, {"a\r", ""}},
        {"a CR at an entry's end and an LF opening the next do not pair", {"a\r", "\nb"}, {"a\r", "", "b"}},
        {"NUL and high bytes as they came", {std::string("\0\x81\xFF", 3)}, {std::string("\0\x81\xFF", 3)}},
        {"an empty entry in an empty log leaves it empty", {"", "a"}, {"a"}},
    };
    for (const LogRow& row : rows) {
        SCOPED_TRACE(row.name);
        TrafficLog log;
        std::vector<std::size_t> told;
        log.onAppend = [&](std::size_t e) { told.push_back(e); };
        for (const std::string& e : row.entries) log.Append(e);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < log.LineCount(); ++i) lines.push_back(log.LineAt(i));
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(log.Entries(), row.entries);
        std::vector<std::size_t> indices(row.entries.size());
        std::iota(indices.begin(), indices.end(), 0);
        EXPECT_EQ(told, indices);
    }
}

TEST(TrafficLog, LinesKnowTheEntryTheyStartAndItsTime) {
    TrafficLog log;
    log.Append("a\r\nb", 1000);
    log.Append("c", 900);  // a clock set back: the time does not go back
    ASSERT_EQ(log.LineCount(), 3u);
    EXPECT_EQ(log.EntryOfLine(0), 0u);
    EXPECT_EQ(log.EntryOfLine(1), TrafficLog::npos);
    EXPECT_EQ(log.EntryOfLine(2), 1u);
    EXPECT_EQ(log.EntryTime(1), 1000);
    // A break typed in front of an entry takes the entry down with its text.
    log.Insert({2, 0}, "typed\n");
    EXPECT_EQ(log.LineAt(3), "c");
    EXPECT_EQ(log.EntryOfLine(3), 1u);
    EXPECT_EQ(log.EntryOfLine(2), TrafficLog::npos);
}

TEST(TrafficLog, OperatorEditsLeaveTheEntriesAlone) {
    TrafficLog log;
    log.Append("[Rxd] 1E;1;\r\n");
    log.Append("[Info] Write...");
    EXPECT_EQ(log.Insert({0, 6}, "ab\ncd"), (LogPos{1, 2}));
    EXPECT_EQ(log.Text(), "[Rxd] ab\ncd1E;1;\n\n[Info] Write...");
    log.Erase({0, 3}, {3, 7});
    EXPECT_EQ(log.Text(), "[RxWrite...");
    log.Erase({0, 0}, {99, 99});  // beyond the end: to the end
    EXPECT_TRUE(log.Empty());
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"[Rxd] 1E;1;\r\n", "[Info] Write..."}));
    log.Append("next");  // the emptied log's one line takes it
    EXPECT_EQ(log.Text(), "next");
}

TEST(TrafficLog, ClearKeepsOneLevelOfUndo) {
    TrafficLog log;
    int changes = 0;
    log.onChange = [&] { ++changes; };
    EXPECT_FALSE(log.CanUndoClear());
    log.Append("one");
    log.Append("two\r\n");
    log.Clear();
    EXPECT_TRUE(log.Empty());
    EXPECT_EQ(log.BytesLogged(), 0u);
    log.Clear();  // clearing the empty log keeps what the first clear kept
    log.Append("three");
    ASSERT_TRUE(log.CanUndoClear());
    log.UndoClear();
    EXPECT_EQ(log.Text(), "one\ntwo\n\nthree");
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"one", "two\r\n", "three"}));
    EXPECT_EQ(log.BytesLogged(), 13u);
    EXPECT_FALSE(log.CanUndoClear());
    log.UndoClear();  // nothing left to undo
    EXPECT_EQ(log.Text(), "one\ntwo\n\nthree");
    EXPECT_EQ(changes, 3);
}

// Lines the operator typed, cleared, a line typed into the emptied log, the
// clear undone: every edit after that keeps each line readable and the text
// the model's. (The empty lines typed after the clear came back pointing past
// the edits that a later rewrite of "abc" shrank, and reading them threw.)
TEST(TrafficLog, TypedLinesThatAnUndoBroughtBackCanBeEdited) {
    // An insertion of `typed` at `from`, or without it an erasure to `to`.
    struct Row {
        const char* name;
        LogPos from;
        LogPos to;
        std::string typed;
    };
    const std::vector<Row> rows = {
        {"Backspace at the end of abc", {0, 2}, {0, 3}, ""},
        {"Delete at its start", {0, 0}, {0, 1}, ""},
        {"typing at its end", {0, 3}, {}, "d"},
        {"typing into the empty line after it", {1, 0}, {}, "x"},
        {"a break inside it", {0, 1}, {}, "\n"},
        {"the lines joined", {0, 3}, {2, 0}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrafficLog log;
        testsupport::LogModel model;
        const auto both = [&](auto step) {
            step(log);
            step(model);
        };
        both([](auto& l) { l.Insert({0, 0}, "abc"); });
        both([](auto& l) { l.Clear(); });
        both([](auto& l) { l.Insert({0, 0}, "\n"); });
        both([](auto& l) { l.UndoClear(); });
        ASSERT_EQ(log.Text(), "abc\n\n");
        both([&](auto& l) {
            if (row.typed.empty())
                l.Erase(row.from, row.to);
            else
                l.Insert(row.from, row.typed);
        });
        EXPECT_NO_THROW({
            for (std::size_t i = 0; i < log.LineCount(); ++i) EXPECT_EQ(log.LineAt(i).size(), log.LineLength(i)) << i;
            EXPECT_EQ(log.Text(), model.text);
        });
    }
}

// Many random steps, each checked against the string model.
TEST(TrafficLog, MatchesTheStringModelOnRandomSteps) {
    std::mt19937 random(20261222);
    const std::string alphabet("ab\r\n\0\x81\xE3 ", 8);
    auto bytes = [&] {
        std::string out(random() % 9, ' ');
        for (char& c : out) c = alphabet[random() % alphabet.size()];
        return out;
    };
    auto place = [&] { return LogPos{random() % 12, random() % 20}; };
    TrafficLog log;
    testsupport::LogModel model;
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = random() % 100;
        if (op < 50) {
            const std::string e = bytes();
            log.Append(e);
            model.Append(e);
        } else if (op < 70) {
            const LogPos at = place();
            const std::string e = bytes();
            const std::size_t offset = model.Offset(at);
            const LogPos end = log.Insert(at, e);
            model.Insert(at, e);
            ASSERT_EQ(model.Offset(end), offset + e.size()) << step;
        } else if (op < 90) {
            const LogPos a = place(), b = place();
            log.Erase(a, b);
            model.Erase(a, b);
        } else if (op < 95) {
            log.Clear();
            model.Clear();
        } else {
            ASSERT_EQ(log.CanUndoClear(), model.canUndo) << step;
            log.UndoClear();
            model.UndoClear();
        }
        ASSERT_EQ(log.Text(), model.text) << step;
        ASSERT_EQ(log.LineCount(), model.LineCount()) << step;
        ASSERT_EQ(log.EntryCount(), model.entries.size()) << step;
    }
    EXPECT_EQ(log.Entries(), model.entries);
}

// A log longer than one storage chunk reads back whole across the seams.
TEST(TrafficLog, LargeEntriesReadBackWhole) {
    TrafficLog log;
    std::string big;
    for (int i = 0; big.size() < 3'000'000; ++i) big += "E;" + std::to_string(i) + ";\r\n";
    log.Append("[Rxd] " + big);
    log.Append(big.substr(0, 999'999));
    EXPECT_EQ(log.EntryAt(0), "[Rxd] " + big);
    EXPECT_EQ(log.EntryAt(1), big.substr(0, 999'999));
    EXPECT_EQ(log.BytesLogged(), 6 + big.size() + 999'999);
    // The first entry ends in CR LF: an empty line, then the second entry's own.
    EXPECT_EQ(log.Text(), [&] {
        testsupport::LogModel m;
        m.Append("[Rxd] " + big);
        m.Append(big.substr(0, 999'999));
        return m.text;
    }());
    // The bytes where they lie, or copied where they span two chunks.
    log.Append("");
    log.Append("[Info] small");
    std::string spare;
    EXPECT_EQ(log.EntryBytes(0, spare), "[Rxd] " + big);
    EXPECT_EQ(log.EntryBytes(1, spare), big.substr(0, 999'999));
    EXPECT_EQ(log.EntryBytes(2, spare), "");
    EXPECT_EQ(log.EntryBytes(3, spare), "[Info] small");
}

// The index of entries and lines costs at most 8 bytes an entry beyond the
// text (a line, for entries of many lines), whatever the entries' shape.
TEST(TrafficLog, TheIndexCostsAtMostEightBytesAnEntry) {
    constexpr std::int64_t kStart = 1'798'200'000'000;  // a time of today's order, in ms
    struct Row {
        const char* name;
        std::size_t count;  // entries appended
        std::function<std::string(std::size_t)> entry;
        std::function<void(TrafficLog&)> then;  // applied after the appends
        bool perLine;                           // the bound is per line, not per entry
    };
    const std::string line = "B91B95;ES;1;00000000;00000000;1;\r\n";
    std::string chunk;
    while (chunk.size() < 64 * 1024)
        chunk += "E;0123456789012345678901234567890123456789012345678901234567890123456789;\r\n";
    const std::vector<Row> rows = {
        {"a board's short lines, each as its count and its bytes", 200'000,
         [&](std::size_t i) { return i % 2 ? logentry::Received(line) : logentry::Receive(line.size()); }, nullptr,
         false},
        {"short entries without a break", 200'000, [](std::size_t i) { return "[Info] Write " + std::to_string(i); },
         nullptr, false},
        {"empty entries", 200'000, [](std::size_t) { return std::string(); }, nullptr, false},
        {"a flood's large reads of many lines", 200, [&](std::size_t) { return chunk; }, nullptr, true},
        {"an operator's edits in the middle of a long log", 200'000,
         [&](std::size_t i) { return i % 2 ? logentry::Received(line) : logentry::Receive(line.size()); },
         [](TrafficLog& log) {
             for (std::size_t l = 1000; l < 1100; ++l) log.Insert({l * 100, 3}, "x");
             log.Erase({5000, 2}, {5003, 1});
         },
         false},
    };
    for (const Row& row : rows) {
        TrafficLog log;
        for (std::size_t i = 0; i < row.count; ++i) log.Append(row.entry(i), kStart + static_cast<std::int64_t>(i));
        if (row.then) row.then(log);
        const std::size_t units = row.perLine ? log.LineCount() : log.EntryCount();
        EXPECT_LE(log.IndexBytes(), 8 * units + 4096)
            << row.name << ": " << units << (row.perLine ? " lines" : " entries");
        // What the compact index keeps reads back as appended.
        EXPECT_EQ(log.EntryTime(row.count - 1), kStart + static_cast<std::int64_t>(row.count) - 1) << row.name;
        EXPECT_EQ(log.EntryAt(row.count / 2), row.entry(row.count / 2)) << row.name;
    }
}

TEST(TrafficLog, TimesSurviveAnUndoneClear) {
    TrafficLog log;
    log.Append("a", -5);  // before the epoch
    log.Append("b", 5000);
    log.Clear();
    log.Append("c", 100);  // after a clear, an earlier time is kept
    log.UndoClear();
    log.Append("d", 50);  // never earlier than the entry before
    const std::vector<std::int64_t> times = {-5, 5000, 100, 100};
    ASSERT_EQ(log.EntryCount(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(log.EntryTime(i), times[i]) << i;
    EXPECT_EQ(log.Text(), "a\nb\nc\nd");
    EXPECT_EQ(log.EntryOfLine(2), 2u);
}

}  // namespace
}  // namespace orvalis::manager
