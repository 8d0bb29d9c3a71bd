// The boards the console was last connected to, most recent first, walked
// with Up (older) and Down (newer) in the address field. A board is its
// address and port as typed and its model; connecting to one again moves it
// to the front. Kept as text, one board a line ("host TAB port TAB model"),
// in Windows-1252 bytes like the fields.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::manager {

struct RecentBoard {
    std::string host;
    std::string port;
    int model = 0;
    bool operator==(const RecentBoard&) const = default;
};

class RecentBoards {
public:
    static constexpr std::size_t kMaxBoards = 10;

    // Puts `board` first (once) and starts the walk again from the fields. A
    // board with a tab or line break in a field, or no model, is not kept.
    void Add(const RecentBoard& board);
    const std::vector<RecentBoard>& Boards() const { return boards_; }

    // The board to show, or nothing when there is none further that way.
    // Up from the fields goes to the most recent board; Down from the most
    // recent one goes back to what was in the fields.
    std::optional<RecentBoard> Up(const RecentBoard& shown);
    std::optional<RecentBoard> Down();

    std::string Text() const;
    // Reads Text()'s form; lines that are not boards are left out.
    static RecentBoards FromText(std::string_view text);

private:
    std::vector<RecentBoard> boards_;
    std::size_t at_ = 0;  // 0 on the fields, i on boards_[i - 1]
    RecentBoard typed_;
};

}  // namespace orvalis::manager
