#pragma once
// discover --watch: a search every interval, and one line for each board
// that appears, changes (IP address, port or mode) or goes silent (no answer
// to two searches in a row), as it happens.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "orvalis/CommandContext.h"
#include "orvalis/AnswerFormats.h"

namespace orvalis::cli {

enum class WatchEvent { Appeared, Changed, Silent };

// "appeared", "changed", "silent".
const char* EventName(WatchEvent event);

struct Event {
    WatchEvent kind;
    Answer board;        // the answer, or the last one of a board gone silent
    std::string change;  // with Changed: "ip 192.168.0.11 -> 192.168.0.31"
};

// What has been seen of each board (a MAC address on an adapter) so far.
class WatchState {
public:
    // An answer of the search under way.
    std::vector<Event> Answered(const Answer& answer);
    // The search is over: the boards that now missed two in a row.
    std::vector<Event> SearchEnded();

private:
    struct Seen {
        Answer last;
        bool answered = false;  // in the search under way
        int missed = 0;         // searches in a row without an answer
        bool silent = false;
    };
    std::vector<Seen> boards_;
};

struct WatchOptions {
    std::string format;  // "table" or "jsonl"
    std::chrono::milliseconds interval;
    std::optional<std::chrono::milliseconds> limit;  // -w: the whole watch
    std::vector<std::string> fields;                 // the table's columns after TIME and EVENT
    bool header = true;
};

// Runs until Ctrl+C (or the system's request to end), the limit, or a reader
// of standard output that has gone: kSuccess, or kReaderGone for the last.
int Watch(const Context& c, Discovery& d, const WatchOptions& options);

}  // namespace orvalis::cli
