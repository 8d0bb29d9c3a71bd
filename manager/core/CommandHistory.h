// The free-text lines sent in this run, walked with Up and Down like a
// terminal's history: Up from the line being typed goes to the last one sent
// (the typed text is kept), Down past the last one sent brings the typed text
// back. A line equal to the one sent before it is kept once.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvalis::manager {

class CommandHistory {
public:
    void Add(const std::string& line);
    // The line to show, or nothing when there is no further line that way.
    std::optional<std::string> Up(const std::string& typed);
    std::optional<std::string> Down();

private:
    std::vector<std::string> lines_;
    std::size_t at_ = 0;  // lines_.size() while on the typed text
    std::string typed_;
};

}  // namespace orvalis::manager
