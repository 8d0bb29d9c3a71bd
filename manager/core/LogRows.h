// The rows of the log's lines as its view counts them: a line takes one row
// until it is laid out, and then as many as it wraps into. Only the lines
// that wrap are kept, so the map costs what has been laid out, never the
// log's length.
#pragma once

#include <cstddef>
#include <map>
#include <utility>

namespace orvalis::manager {

class LogRows {
public:
    // Records how many rows a line takes, as far as it is laid out.
    void Count(std::size_t line, int rows);
    void Clear();
    // The row where a line starts.
    std::size_t RowOfLine(std::size_t line) const;
    // The line, and the row inside it, of a row of a log of `lineCount` lines.
    std::pair<std::size_t, int> LineOfRow(std::size_t row, std::size_t lineCount) const;
    // Rows beyond the first of every line laid out so far that wraps.
    std::size_t Extra() const { return extraTotal_; }

private:
    std::map<std::size_t, int> extraRows_;
    std::size_t extraTotal_ = 0;
};

}  // namespace orvalis::manager
