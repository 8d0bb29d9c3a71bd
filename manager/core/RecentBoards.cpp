/*
 * Keeps a short list without duplicates and a cursor over it, at_, that Up and Down move and Add
 * resets. Text and FromText carry the list through a string, but not the cursor or typed_.
 */
#include "core/RecentBoards.h"

#include "core/BoardModel.h"

#include <algorithm>

namespace orvalis::manager {

namespace {

// A field that would break the text form is not kept.
bool Keepable(const std::string& field) { return field.find_first_of("\t\r\n") == std::string::npos; }

}  // namespace

void RecentBoards::Add(const RecentBoard& board) {
    // Reset before the check, so even a rejected board ends the walk.
    at_ = 0;
    if (!Keepable(board.host) || !Keepable(board.port) || board.model < 0 || board.model >= kModelCount) return;
    std::erase(boards_, board);
    boards_.insert(boards_.begin(), board);
    if (boards_.size() > kMaxBoards) boards_.resize(kMaxBoards);
}

std::optional<RecentBoard> RecentBoards::Up(const RecentBoard& shown) {
    if (at_ >= boards_.size()) return std::nullopt;
    // Saved only on leaving the fields; later steps would overwrite it with a listed board.
    if (at_ == 0) typed_ = shown;
    return boards_[at_++];
}

std::optional<RecentBoard> RecentBoards::Down() {
    if (at_ == 0) return std::nullopt;
    --at_;
    // From at_ 2, the first Down gives boards_[0] and the second typed_.
    return at_ == 0 ? typed_ : boards_[at_ - 1];
}

std::string RecentBoards::Text() const {
    std::string text;
    for (const RecentBoard& b : boards_)
        text.append(b.host)
            .append(1, '\t')
            .append(b.port)
            .append(1, '\t')
            .append(std::to_string(b.model))
            .append(1, '\n');
    return text;
}

RecentBoards RecentBoards::FromText(std::string_view text) {
    RecentBoards recent;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // Without a final LF, end is already text.size(), and end + 1 would overrun.
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t a = line.find('\t');
        // Searching on from npos + 1 would wrap to 0.
        const std::size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
        if (b == std::string_view::npos) continue;
        const std::string_view model = line.substr(b + 1);
        if (model.size() != 1 || model[0] < '0' || model[0] - '0' >= kModelCount) continue;
        RecentBoard board{std::string(line.substr(0, a)), std::string(line.substr(a + 1, b - a - 1)), model[0] - '0'};
        // The first copy wins, which keeps the most recent place.
        if (recent.boards_.size() < kMaxBoards &&
            std::find(recent.boards_.begin(), recent.boards_.end(), board) == recent.boards_.end())
            recent.boards_.push_back(std::move(board));
    }
    return recent;
}

}  // namespace orvalis::manager
