/*
 * Converts between log lines and view rows from a sorted map that holds, for each wrapped line,
 * its rows beyond the first.
 */
#include "core/LogRows.h"

#include <algorithm>

namespace orvalis::manager {

void LogRows::Count(std::size_t line, int rows) {
    auto it = extraRows_.find(line);
    const int before = it == extraRows_.end() ? 0 : it->second;
    // Replaces the line's old share of the total: going from 4 rows to 2 with a total of 5 gives 5
    // + 1 - 3 = 3.
    extraTotal_ = extraTotal_ + static_cast<std::size_t>(rows - 1) - static_cast<std::size_t>(before);
    if (rows > 1)
        extraRows_[line] = rows - 1;
    else if (it != extraRows_.end())
        extraRows_.erase(it);
}

void LogRows::Clear() {
    extraRows_.clear();
    extraTotal_ = 0;
}

std::size_t LogRows::RowOfLine(std::size_t line) const {
    std::size_t row = line;
    for (auto it = extraRows_.begin(); it != extraRows_.end() && it->first < line; ++it)
        row += static_cast<std::size_t>(it->second);
    return row;
}

std::pair<std::size_t, int> LogRows::LineOfRow(std::size_t row, std::size_t lineCount) const {
    std::size_t extra = 0;
    for (const auto& [line, rows] : extraRows_) {
        const std::size_t start = line + extra;
        if (start > row) break;
        if (row <= start + static_cast<std::size_t>(rows)) return {line, static_cast<int>(row - start)};
        extra += static_cast<std::size_t>(rows);
    }
    // A row past the end gives the last line; lineCount must be at least 1, as the subtraction is
    // unsigned.
    return {std::min(row - extra, lineCount - 1), 0};
}

}  // namespace orvalis::manager
