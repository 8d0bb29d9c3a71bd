// The traffic log: the one copy of the console's log text, without any
// widget. Entries (Windows-1252 bytes) are appended at the end, each as a line
// of its own; the operator may also type into the text anywhere; the whole log
// can be cleared, and the last clear undone.
//
// Storage: every logged byte is kept once, as it came, in an append-only
// buffer of fixed-size chunks (so a growing log is never copied). A line break
// inside an entry (CR LF or a lone LF) ends a line, and its bytes stay in the
// buffer but in no line; the end of an entry ends a line too, without a byte.
// Lines hold no LF; a CR that is not followed by LF in the same entry is part
// of its line.
//
// The entries are indexed in groups: a group keeps where its first entry
// starts, its line and the time before it, and each entry adds its length,
// its count of breaks and the time since the entry before as variable-length
// numbers (three bytes for a short entry). The lines an entry holds are found
// in its bytes, or for a long entry in a list of where its breaks lie. The
// text is a sequence of pieces: runs of lines as they were appended, which
// cost nothing beyond the entries' index, and lines the operator has edited,
// each pointing into a second buffer that holds the edited text.
#pragma once

#include <cstddef>
#include <cstdint>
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
// (one the system backs with large pages, say). `allocate` is told how many
// blocks the log holds already, so that a source may back a short log's
// blocks page by page as they are written and a long one's whole.
inline constexpr std::size_t kBlockSize = std::size_t(2) << 20;
struct BlockSource {
    char* (*allocate)(std::size_t blocksHeld);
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
    std::size_t LineCount() const { return lineCount_; }
    std::size_t LineLength(std::size_t line) const;
    std::string LineAt(std::size_t line) const;
    // The entry that starts at the beginning of this line, or npos.
    std::size_t EntryOfLine(std::size_t line) const;
    // All lines joined by LF.
    std::string Text() const;
    bool Empty() const { return lineCount_ == 1 && LineLength(0) == 0; }
    LogPos End() const { return {lineCount_ - 1, LineLength(lineCount_ - 1)}; }

    // The entries as appended (the operator's edits do not touch them).
    std::size_t EntryCount() const;
    std::string EntryAt(std::size_t index) const;
    std::size_t EntryLength(std::size_t index) const;
    // The entry's first `n` bytes (fewer when it is shorter).
    std::string EntryStart(std::size_t index, std::size_t n) const;
    // The entry's bytes where they lie in the log (valid until it changes),
    // or, where they span two of its blocks, copied into `spare`.
    std::string_view EntryBytes(std::size_t index, std::string& spare) const;
    std::int64_t EntryTime(std::size_t index) const;
    std::vector<std::string> Entries() const;
    // Bytes of all entries now in the log.
    std::uint64_t BytesLogged() const;

    // Bytes the index of the entries and lines takes (the text's own bytes
    // and the edited text left out).
    std::size_t IndexBytes() const;

    // Changes on every change of the text.
    std::uint64_t Version() const { return version_; }

    // Told of every entry appended (its index), and of every other change
    // (clear, undo, the operator's edits).
    std::function<void(std::size_t entry)> onAppend;
    std::function<void()> onChange;

private:
    struct Chunks;
    struct Index;
    struct EntryInfo;
    struct Span;
    // A run of lines as appended, or one line the operator has edited.
    struct Piece {
        std::uint64_t first;   // the run's first line as appended, or the line's start in the edits
        std::uint64_t count;   // lines in the run (1 for an edited line)
        std::uint64_t line;    // the text's line where the piece starts
        std::uint32_t length;  // an edited line's length
        std::uint32_t entry;   // the entry an edited line starts, or kNoEntry
        bool edited;
    };
    struct State;
    static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

    std::size_t PieceOf(std::size_t line) const;
    Span LineSpan(std::size_t line) const;
    // Makes a piece start at `line` (at most LineCount()); returns its index.
    std::size_t SplitAt(std::size_t line);
    // Puts edited lines in the place of lines [from, to).
    struct NewLine {
        std::string bytes;
        std::uint32_t entry;
    };
    void Replace(std::size_t from, std::size_t to, const std::vector<NewLine>& lines);
    void Renumber(std::size_t fromPiece);
    void Changed();

    std::unique_ptr<Chunks> bytes_;
    std::unique_ptr<Index> index_;
    std::string edits_;
    std::vector<Piece> pieces_;
    std::size_t lineCount_ = 1;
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
// Waiting for a board that dials the console (a board in client mode).
std::string Waiting(std::uint16_t port);
std::string BoardConnected(std::string_view address, std::uint16_t port);
std::string Refused(std::string_view address, std::uint16_t port);
}  // namespace logentry

}  // namespace orvalis::manager
