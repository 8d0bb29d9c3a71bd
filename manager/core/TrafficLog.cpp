#include "core/TrafficLog.h"

#include <algorithm>
#include <cstring>

namespace orvalis::manager {

namespace {

BlockSource& CurrentBlockSource() {
    static BlockSource source{[] { return new char[kBlockSize]; }, [](char* block) { delete[] block; }};
    return source;
}

struct ReleaseBlock {
    void operator()(char* block) const { CurrentBlockSource().release(block); }
};

}  // namespace

void SetBlockSource(BlockSource source) { CurrentBlockSource() = source; }

// The entries' bytes, in blocks that are never moved or grown: a log of N
// bytes takes N bytes (and the untouched rest of its last block, which the
// system does not back with memory until it is written).
struct TrafficLog::Chunks {
    static constexpr std::size_t kSize = kBlockSize;
    std::vector<std::unique_ptr<char[], ReleaseBlock>> chunks;
    std::uint64_t size = 0;

    void Append(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t offset = size % kSize;
            if (offset == 0 && size / kSize == chunks.size()) chunks.emplace_back(CurrentBlockSource().allocate());
            const std::size_t n = std::min(bytes.size(), kSize - offset);
            std::memcpy(chunks[size / kSize].get() + offset, bytes.data(), n);
            size += n;
            bytes.remove_prefix(n);
        }
    }
    void Copy(std::uint64_t at, std::size_t n, std::string& out) const {
        while (n > 0) {
            const std::size_t offset = at % kSize;
            const std::size_t k = std::min(n, kSize - offset);
            out.append(chunks[at / kSize].get() + offset, k);
            at += k;
            n -= k;
        }
    }
};

struct TrafficLog::State {
    Chunks bytes;
    std::string edits;
    std::deque<Line> lines;
    std::vector<Entry> entries;
};

TrafficLog::TrafficLog() : bytes_(std::make_unique<Chunks>()) { lines_.push_back({0, 0, kNoEntry}); }

TrafficLog::~TrafficLog() = default;

void TrafficLog::Changed() { ++version_; }

void TrafficLog::Append(std::string_view entry, std::int64_t timeMs) { Append(entry, {}, timeMs); }

void TrafficLog::Append(std::string_view head, std::string_view tail, std::int64_t timeMs) {
    if (!entries_.empty()) timeMs = std::max(timeMs, entries_.back().timeMs);
    const std::uint64_t base = bytes_->size;
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({base, timeMs});
    bytes_->Append(head);
    bytes_->Append(tail);

    // The lines: a break ends one (its CR, when CR LF, stays out of it).
    const std::size_t size = head.size() + tail.size();
    const auto at = [&](std::size_t i) { return i < head.size() ? head[i] : tail[i - head.size()]; };
    const auto find = [&](std::size_t from) {
        if (from < head.size()) {
            const std::size_t lf = head.find('\n', from);
            if (lf != std::string_view::npos) return lf;
            from = head.size();
        }
        const std::size_t lf = tail.find('\n', from - head.size());
        return lf == std::string_view::npos ? std::string_view::npos : lf + head.size();
    };
    if (!Empty()) lines_.push_back({0, 0, kNoEntry});
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t lf = find(start);
        std::size_t end = lf == std::string_view::npos ? size : lf;
        if (lf != std::string_view::npos && end > start && at(end - 1) == '\r') --end;
        lines_.back() = {base + start, static_cast<std::uint32_t>(end - start), first ? index : kNoEntry};
        first = false;
        if (lf == std::string_view::npos) break;
        start = lf + 1;
        lines_.push_back({0, 0, kNoEntry});
    }
    Changed();
    if (onAppend) onAppend(index);
}

void TrafficLog::Clear() {
    if (!Empty() || !entries_.empty()) {
        cleared_ = std::make_unique<State>();
        cleared_->bytes = std::move(*bytes_);
        cleared_->edits = std::move(edits_);
        cleared_->lines = std::move(lines_);
        cleared_->entries = std::move(entries_);
    }
    *bytes_ = Chunks();
    edits_ = std::string();
    lines_ = std::deque<Line>();
    lines_.push_back({0, 0, kNoEntry});
    entries_ = std::vector<Entry>();
    Changed();
    if (onChange) onChange();
}

bool TrafficLog::CanUndoClear() const { return cleared_ != nullptr; }

void TrafficLog::UndoClear() {
    if (!cleared_) return;
    std::unique_ptr<State> old = std::move(cleared_);
    const std::uint64_t byteShift = old->bytes.size;
    const std::uint64_t editShift = old->edits.size();
    const auto entryShift = static_cast<std::uint32_t>(old->entries.size());
    std::string now;
    bytes_->Copy(0, bytes_->size, now);
    old->bytes.Append(now);
    old->edits += edits_;
    for (Entry e : entries_) old->entries.push_back({e.start + byteShift, e.timeMs});
    if (!Empty()) {
        for (Line l : lines_) {
            // An empty line reads nothing wherever it points, and stays
            // where it is: an empty edited line points nowhere (see
            // SetLine); shifted, it would point at the end of the edits put
            // back, and past their end once the line there is rewritten
            // shorter where it lies.
            if (l.length > 0) l.start += (l.start & kEdited) ? editShift : byteShift;
            if (l.entry != kNoEntry) l.entry += entryShift;
            old->lines.push_back(l);
        }
    }
    *bytes_ = std::move(old->bytes);
    edits_ = std::move(old->edits);
    lines_ = std::move(old->lines);
    entries_ = std::move(old->entries);
    Changed();
    if (onChange) onChange();
}

std::string TrafficLog::LineAt(std::size_t index) const {
    const Line& l = lines_[index];
    if (l.start & kEdited) return edits_.substr(l.start & ~kEdited, l.length);
    std::string out;
    out.reserve(l.length);
    bytes_->Copy(l.start, l.length, out);
    return out;
}

std::size_t TrafficLog::EntryOfLine(std::size_t line) const {
    const std::uint32_t e = lines_[line].entry;
    return e == kNoEntry ? npos : e;
}

std::string TrafficLog::Text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += '\n';
        out += LineAt(i);
    }
    return out;
}

std::string TrafficLog::EntryAt(std::size_t index) const { return EntryStart(index, EntryLength(index)); }

std::size_t TrafficLog::EntryLength(std::size_t index) const {
    const std::uint64_t end = index + 1 < entries_.size() ? entries_[index + 1].start : bytes_->size;
    return static_cast<std::size_t>(end - entries_[index].start);
}

std::string TrafficLog::EntryStart(std::size_t index, std::size_t n) const {
    std::string out;
    bytes_->Copy(entries_[index].start, std::min(n, EntryLength(index)), out);
    return out;
}

std::vector<std::string> TrafficLog::Entries() const {
    std::vector<std::string> all;
    all.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) all.push_back(EntryAt(i));
    return all;
}

std::uint64_t TrafficLog::BytesLogged() const { return bytes_->size; }

// Gives line `index` the text `bytes`. A line that already ends the edits'
// buffer is changed where it lies, so that typing into one line does not
// grow the buffer by a copy of the line at every key.
void TrafficLog::SetLine(std::size_t index, std::string_view bytes, std::uint32_t entry) {
    Line& l = lines_[index];
    if ((l.start & kEdited) && (l.start & ~kEdited) + l.length == edits_.size()) {
        edits_.resize(edits_.size() - l.length);
    }
    // An empty line points nowhere, so that no other line's bytes can be
    // taken for its place.
    const std::uint64_t start = bytes.empty() ? 0 : edits_.size();
    edits_.append(bytes);
    l = {start | kEdited, static_cast<std::uint32_t>(bytes.size()), entry};
}

LogPos TrafficLog::Insert(LogPos at, std::string_view bytes) {
    at.line = std::min(at.line, lines_.size() - 1);
    const std::string current = LineAt(at.line);
    at.column = std::min(at.column, current.size());
    const std::uint32_t entry = lines_[at.line].entry;

    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t lf = bytes.find('\n', start);
        pieces.push_back(bytes.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    const std::string head = current.substr(0, at.column) + std::string(pieces.front());
    const std::string_view tail = std::string_view(current).substr(at.column);
    // A break typed in front of an entry's first byte moves the entry down.
    const bool entryMoves = pieces.size() > 1 && at.column == 0;
    if (pieces.size() == 1) {
        SetLine(at.line, head + std::string(tail), entry);
        Changed();
        if (onChange) onChange();
        return {at.line, head.size()};
    }
    SetLine(at.line, head, entryMoves ? kNoEntry : entry);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at.line) + 1, pieces.size() - 1,
                  Line{kEdited, 0, kNoEntry});
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) SetLine(at.line + i, pieces[i], kNoEntry);
    const std::size_t last = at.line + pieces.size() - 1;
    SetLine(last, std::string(pieces.back()) + std::string(tail), entryMoves ? entry : kNoEntry);
    Changed();
    if (onChange) onChange();
    return {last, pieces.back().size()};
}

void TrafficLog::Erase(LogPos from, LogPos to) {
    from.line = std::min(from.line, lines_.size() - 1);
    to.line = std::min(to.line, lines_.size() - 1);
    from.column = std::min<std::size_t>(from.column, lines_[from.line].length);
    to.column = std::min<std::size_t>(to.column, lines_[to.line].length);
    if (to < from) std::swap(from, to);
    if (from == to) return;
    const std::uint32_t entry = lines_[from.line].entry != kNoEntry || from.column > 0 ? lines_[from.line].entry
                                                                                       : lines_[to.line].entry;
    const std::string joined = LineAt(from.line).substr(0, from.column) + LineAt(to.line).substr(to.column);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(from.line) + 1,
                 lines_.begin() + static_cast<std::ptrdiff_t>(to.line) + 1);
    SetLine(from.line, joined, entry);
    Changed();
    if (onChange) onChange();
}

namespace logentry {

std::string Lookup() { return "[Info] Lookup..."; }
std::string Connecting() { return "[Info] Connecting..."; }
std::string Connected() { return "[Info] Connected..."; }
std::string Write() { return "[Info] Write..."; }
std::string Disconnect() { return "[Info] Disconnect..."; }
std::string Error(int code) { return "[Info] Error: " + std::to_string(code); }
std::string Receive(std::size_t count) { return "[Info] Receive: " + std::to_string(count) + " bytes"; }
std::string Received(std::string_view bytes) {
    std::string entry;
    entry.reserve(6 + bytes.size());
    return entry.append("[Rxd] ").append(bytes);
}
std::string Transmit(std::size_t count) { return "[Info] Transmit: " + std::to_string(count) + " bytes"; }
std::string Transmitted(std::string_view line) { return "[Txd] " + std::string(line); }
// Windows-1252: E3 "ã", E1 "á".
std::string NotConnected() { return "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida..."; }

}  // namespace logentry

}  // namespace orvalis::manager
