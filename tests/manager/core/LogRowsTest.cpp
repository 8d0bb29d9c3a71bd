// The log view's map of lines to rows.
#include "core/LogRows.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

namespace orvalis::manager {
namespace {

// Random counts of rows for the lines of a log, each checked against the
// rows written out one by one: where every line starts, and the line and
// row inside it of every row.
TEST(LogRows, MatchesTheRowsWrittenOut) {
    std::mt19937 random(7);
    constexpr std::size_t kLines = 40;
    LogRows rows;
    std::vector<int> model(kLines, 1);
    for (int step = 0; step < 2000; ++step) {
        if (random() % 50 == 0) {
            rows.Clear();
            model.assign(kLines, 1);
        }
        const std::size_t line = random() % kLines;
        const int n = random() % 3 == 0 ? 1 + static_cast<int>(random() % 5) : 1;
        rows.Count(line, n);
        model[line] = n;
        std::vector<std::pair<std::size_t, int>> written;
        for (std::size_t l = 0; l < kLines; ++l) {
            ASSERT_EQ(rows.RowOfLine(l), written.size()) << step;
            for (int r = 0; r < model[l]; ++r) written.emplace_back(l, r);
        }
        ASSERT_EQ(rows.Extra(), written.size() - kLines) << step;
        for (std::size_t row = 0; row < written.size(); ++row)
            ASSERT_EQ(rows.LineOfRow(row, kLines), written[row]) << step;
        // A row past the end is the last line's first.
        EXPECT_EQ(rows.LineOfRow(written.size() + 3, kLines), (std::pair<std::size_t, int>{kLines - 1, 0}));
    }
}

}  // namespace
}  // namespace orvalis::manager
