/*
 * Keeps the sent lines and a cursor, at_, which Up and Down move and Add puts back past the last
 * line.
 */
#include "core/CommandHistory.h"

namespace orvalis::manager {

void CommandHistory::Add(const std::string& line) {
    if (lines_.empty() || lines_.back() != line) lines_.push_back(line);
    at_ = lines_.size();
    typed_.clear();
}

std::optional<std::string> CommandHistory::Up(const std::string& typed) {
    if (at_ == 0) return std::nullopt;
    // Saved only when leaving the typed text; on further steps `typed` may be a recalled line.
    if (at_ == lines_.size()) typed_ = typed;
    return lines_[--at_];
}

std::optional<std::string> CommandHistory::Down() {
    if (at_ >= lines_.size()) return std::nullopt;
    ++at_;
    return at_ == lines_.size() ? typed_ : lines_[at_];
}

}  // namespace orvalis::manager
