// The traffic log: the one copy of the console's log text, without any
// widget. Entries (Windows-1252 bytes) are appended at the end, each as a line
// of its own; the operator may also type into the text anywhere; the whole log
// can be cleared, and the last clear undone.
//
// Storage: every logged byte is kept once, as it came, in an append-only
// buffer of fixed-size chunks (so a growing log is never copied); the text is
// a sequence of lines, each one record that points at its bytes. A line break
// inside an entry (CR LF or a lone LF) ends a line, and its bytes stay in the
// buffer but in no line; the end of an entry ends a line too, without a byte.
// A line the operator has edited points into a second buffer that holds the
// edited text (a piece table whose pieces are whole lines). Lines hold no
// LF; a CR that is not followed by LF in the same entry is part of its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::manager {

// A place in the log's text: a line, and a byte offset inside it.
struct LogPos {
    std::size_t line = 0;
    std::size_t column = 0;
    friend bool operator==(const LogPos& a, const LogPos& b) { return a.line == b.line && a.column == b.column; }
    friend bool operator!=(const LogPos& a, const LogPos& b) { return !(a == b); }
    friend bool operator<(const LogPos& a, const LogPos& b) {
        return a.line < b.line || (a.line == b.line && a.column < b.column);
    }
};

// Where every traffic log takes its storage blocks (kBlockSize bytes each):
// operator new unless the program puts a better source in place at start
// (one the system backs with large pages, say).
inline constexpr std::size_t kBlockSize = std::size_t(2) << 20;
struct BlockSource {
    char* (*allocate)();
    void (*release)(char* block);
};
void SetBlockSource(BlockSource source);

class TrafficLog {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TrafficLog();
    ~TrafficLog();
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    // Appends an entry at the end: it takes the one empty line of an empty
    // log, else it starts a new line after the last. `timeMs` (milliseconds
    // since the epoch) is kept with it, but never earlier than the entry
    // before.
    void Append(std::string_view entry, std::int64_t timeMs = 0);
    // The same for an entry given in two pieces (a prefix and the bytes).
    void Append(std::string_view head, std::string_view tail, std::int64_t timeMs);
    // Empties the log; what it held is kept for UndoClear() (one level). A
    // clear of an empty log keeps what an earlier clear kept.
    void Clear();
    bool CanUndoClear() const;
    // Puts the cleared text back in front of whatever the log holds now.
    void UndoClear();

    // The operator's edits. `bytes` may hold LF, which breaks the line; a
    // place beyond a line's end is taken as its end. Returns where the
    // inserted bytes end.
    LogPos Insert(LogPos at, std::string_view bytes);
    void Erase(LogPos from, LogPos to);

    // The text: at least one line (an empty log is one empty line).
    std::size_t LineCount() const { return lines_.size(); }
    std::size_t LineLength(std::size_t line) const { return lines_[line].length; }
    std::string LineAt(std::size_t line) const;
    // The entry that starts at the beginning of this line, or npos.
    std::size_t EntryOfLine(std::size_t line) const;
    // All lines joined by LF.
    std::string Text() const;
    bool Empty() const { return lines_.size() == 1 && lines_[0].length == 0; }
    LogPos End() const { return {lines_.size() - 1, lines_.back().length}; }

    // The entries as appended (the operator's edits do not touch them).
    std::size_t EntryCount() const { return entries_.size(); }
    std::string EntryAt(std::size_t index) const;
    std::size_t EntryLength(std::size_t index) const;
    // The entry's first `n` bytes (fewer when it is shorter).
    std::string EntryStart(std::size_t index, std::size_t n) const;
    std::int64_t EntryTime(std::size_t index) const { return entries_[index].timeMs; }
    std::vector<std::string> Entries() const;
    // Bytes of all entries now in the log.
    std::uint64_t BytesLogged() const;

    // Changes on every change of the text.
    std::uint64_t Version() const { return version_; }

    // Told of every entry appended (its index), and of every other change
    // (clear, undo, the operator's edits).
    std::function<void(std::size_t entry)> onAppend;
    std::function<void()> onChange;

private:
    struct Chunks;
    struct Line {
        std::uint64_t start;  // in the entries' buffer, or (with kEdited) the edits' buffer
        std::uint32_t length;
        std::uint32_t entry;  // the entry this line starts, or kNoEntry
    };
    struct Entry {
        std::uint64_t start;
        std::int64_t timeMs;
    };
    struct State;
    static constexpr std::uint64_t kEdited = std::uint64_t(1) << 63;
    static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

    void SetLine(std::size_t index, std::string_view bytes, std::uint32_t entry);
    void Changed();

    std::unique_ptr<Chunks> bytes_;
    std::string edits_;
    std::deque<Line> lines_;
    std::vector<Entry> entries_;
    std::unique_ptr<State> cleared_;
    std::uint64_t version_ = 0;
};

// The entries the console writes, with their prefixes "[Info] ", "[Txd] " and
// "[Rxd] ". Counts are plain decimal.
namespace logentry {
std::string Lookup();
std::string Connecting();
std::string Connected();
std::string Write();
std::string Disconnect();
std::string Error(int code);
std::string Receive(std::size_t count);
std::string Received(std::string_view bytes);
std::string Transmit(std::size_t count);
std::string Transmitted(std::string_view line);
std::string NotConnected();
}  // namespace logentry

}  // namespace orvalis::manager
