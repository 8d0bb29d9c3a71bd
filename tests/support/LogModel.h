// The traffic log as the simplest thing that could work: its text as one
// string (lines joined by LF) and its entries as a list, with one level of
// undo of a clear. Tests and the fuzz target drive the real log and this one
// with the same operations and compare.
#pragma once

#include "core/TrafficLog.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::testsupport {

struct LogModel {
    std::string text;
    std::vector<std::string> entries;
    bool canUndo = false;
    std::string clearedText;
    std::vector<std::string> clearedEntries;

    void Append(std::string_view entry) {
        std::string shown;  // CR LF and a lone LF end a line; the CR of CR LF is not shown
        for (std::size_t i = 0; i < entry.size(); ++i) {
            if (entry[i] == '\r' && i + 1 < entry.size() && entry[i + 1] == '\n') continue;
            shown += entry[i];
        }
        text += (text.empty() ? "" : "\n") + shown;
        entries.emplace_back(entry);
    }
    void Clear() {
        if (!text.empty() || !entries.empty()) {
            canUndo = true;
            clearedText = text;
            clearedEntries = entries;
        }
        text.clear();
        entries.clear();
    }
    void UndoClear() {
        if (!canUndo) return;
        canUndo = false;
        text = clearedText + (text.empty() ? "" : "\n" + text);
        entries.insert(entries.begin(), clearedEntries.begin(), clearedEntries.end());
    }
    std::size_t Offset(manager::LogPos at) const {
        std::size_t start = 0;
        for (std::size_t line = 0; line < at.line; ++line) {
            const std::size_t lf = text.find('\n', start);
            if (lf == std::string::npos) break;
            start = lf + 1;
        }
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string::npos ? text.size() : lf;
        return std::min(start + at.column, end);
    }
    void Insert(manager::LogPos at, std::string_view bytes) { text.insert(Offset(at), bytes); }
    void Erase(manager::LogPos from, manager::LogPos to) {
        std::size_t a = Offset(from), b = Offset(to);
        if (b < a) std::swap(a, b);
        text.erase(a, b - a);
    }
    std::size_t LineCount() const { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1; }
};

}  // namespace orvalis::testsupport
