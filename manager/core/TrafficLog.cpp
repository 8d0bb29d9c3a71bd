#include "core/TrafficLog.h"

#include <algorithm>
#include <cstring>

namespace orvalis::manager {

namespace {

BlockSource& CurrentBlockSource() {
    static BlockSource source{[](std::size_t) { return new char[kBlockSize]; }, [](char* block) { delete[] block; }};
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
            if (offset == 0 && size / kSize == chunks.size())
                chunks.emplace_back(CurrentBlockSource().allocate(chunks.size()));
            const std::size_t n = std::min(bytes.size(), kSize - offset);
            std::memcpy(chunks[size / kSize].get() + offset, bytes.data(), n);
            size += n;
            bytes.remove_prefix(n);
        }
    }
    void Read(std::uint64_t at, std::size_t n, char* out) const {
        while (n > 0) {
            const std::size_t offset = at % kSize;
            const std::size_t k = std::min(n, kSize - offset);
            std::memcpy(out, chunks[at / kSize].get() + offset, k);
            out += k;
            at += k;
            n -= k;
        }
    }
    void Copy(std::uint64_t at, std::size_t n, std::string& out) const {
        const std::size_t had = out.size();
        out.resize(had + n);
        Read(at, n, out.data() + had);
    }
    char At(std::uint64_t at) const { return chunks[at / kSize][at % kSize]; }
};

// One entry as the index knows it.
struct TrafficLog::EntryInfo {
    std::uint64_t start = 0;   // in the entries' bytes
    std::uint64_t length = 0;  // bytes
    std::int64_t time = 0;
    std::uint64_t line = 0;    // its first line as appended
    std::uint64_t breaks = 0;  // LFs in it: it holds one line more
};

// Storage that grows by blocks of N: growing never copies what it holds, nor
// leaves the copy it grew from behind in the heap.
template <class T, std::size_t N>
struct Blocks {
    std::vector<std::unique_ptr<T[]>> blocks;
    std::uint64_t size = 0;

    void PushBack(const T& v) {
        if (size / N == blocks.size()) blocks.emplace_back(new T[N]);  // left unwritten until used
        blocks[size / N][size % N] = v;
        ++size;
    }
    // Makes the next PushBack start a block unless `n` more fit in this one.
    void Reserve(std::size_t n) {
        if (N - size % N < n) size += N - size % N;
    }
    const T& operator[](std::uint64_t i) const { return blocks[i / N][i % N]; }
};

// The entries, in groups of kGroup: each group keeps the running values
// before its first entry (where it starts, its first line as appended, the
// time of the entry before), and every entry adds three unsigned LEB128
// numbers to one stream: its length, its breaks, the time since the entry
// before (modulo 2^64, so that a time earlier than the one before, as an
// undone clear may put in front, is kept too). A group's numbers lie in one
// block of the stream. An entry longer than kScan bytes also keeps where its
// breaks lie; a shorter one is searched.
struct TrafficLog::Index {
    static constexpr std::uint64_t kGroup = 32;
    static constexpr std::uint64_t kScan = 512;
    static constexpr std::size_t kMostBytes = 3 * 10;  // an entry's three numbers at most
    struct Group {
        std::uint64_t start;
        std::uint64_t line;
        std::uint64_t at;  // in the stream
        std::int64_t time;
    };
    struct Long {
        std::uint64_t entry;
        std::uint64_t first;  // in breaks
    };
    Blocks<Group, 2048> groups;
    Blocks<std::uint8_t, 64 * 1024> stream;
    std::vector<Long> longs;
    std::vector<std::uint32_t> breaks;  // from the entry's start
    std::uint64_t count = 0;
    std::uint64_t size = 0;
    std::uint64_t lines = 0;
    std::int64_t last = 0;  // the time of the last entry

    void Put(std::uint64_t v) {
        for (; v >= 0x80; v >>= 7) stream.PushBack(static_cast<std::uint8_t>(v | 0x80));
        stream.PushBack(static_cast<std::uint8_t>(v));
    }
    static std::uint64_t Get(const std::uint8_t*& p) {
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = *p++;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
    }
    static void Next(const std::uint8_t*& p, EntryInfo& info) {
        info.length = Get(p);
        info.breaks = Get(p);
        info.time = static_cast<std::int64_t>(static_cast<std::uint64_t>(info.time) + Get(p));
    }
    static void Past(EntryInfo& info) {
        info.start += info.length;
        info.line += 1 + info.breaks;
    }

    // `at`: where the breaks lie, for an entry longer than kScan.
    void Add(std::uint64_t length, std::int64_t time, std::uint64_t breakCount, const std::uint32_t* at) {
        if (count % kGroup == 0) {
            stream.Reserve(kGroup * kMostBytes);
            groups.PushBack({size, lines, stream.size, last});
        }
        Put(length);
        Put(breakCount);
        Put(static_cast<std::uint64_t>(time) - static_cast<std::uint64_t>(last));
        if (length > kScan) {
            longs.push_back({count, breaks.size()});
            breaks.insert(breaks.end(), at, at + breakCount);
        }
        ++count;
        size += length;
        lines += 1 + breakCount;
        last = time;
    }
    EntryInfo Entry(std::uint64_t e) const {
        const Group& g = groups[e / kGroup];
        const std::uint8_t* p = &stream[g.at];
        EntryInfo info{g.start, 0, g.time, g.line, 0};
        for (std::uint64_t i = e / kGroup * kGroup;; ++i) {
            Next(p, info);
            if (i == e) return info;
            Past(info);
        }
    }
    // The entry that holds line `line` as appended.
    std::uint64_t EntryOfLine(std::uint64_t line, EntryInfo& info) const {
        // The last group that starts at or before the line.
        std::uint64_t group = 0;
        for (std::uint64_t n = groups.size; n > 1;) {
            const std::uint64_t half = n / 2;
            if (groups[group + half].line <= line) group += half;
            n -= half;
        }
        const Group& g = groups[group];
        const std::uint8_t* p = &stream[g.at];
        info = {g.start, 0, g.time, g.line, 0};
        for (std::uint64_t e = group * kGroup;; ++e) {
            Next(p, info);
            if (line < info.line + 1 + info.breaks) return e;
            Past(info);
        }
    }
    const std::uint32_t* BreaksOf(std::uint64_t entry) const {
        const auto it = std::lower_bound(longs.begin(), longs.end(), entry,
                                         [](const Long& l, std::uint64_t e) { return l.entry < e; });
        return breaks.data() + it->first;
    }
    std::size_t Bytes() const {
        return groups.size * sizeof(Group) + stream.size + longs.size() * sizeof(Long) +
               breaks.size() * sizeof(std::uint32_t);
    }
};

// Where a line's bytes lie.
struct TrafficLog::Span {
    std::uint64_t start;  // in the entries' bytes, or the edits
    std::uint64_t length;
    bool edited;
    std::uint32_t entry;  // the entry the line starts, or kNoEntry
};

struct TrafficLog::State {
    Chunks bytes;
    Index index;
    std::string edits;
    std::vector<Piece> pieces;
    std::size_t lineCount = 1;
};

TrafficLog::TrafficLog()
    : bytes_(std::make_unique<Chunks>()),
      index_(std::make_unique<Index>()),
      pieces_{Piece{0, 1, 0, 0, kNoEntry, true}} {}  // one empty line, pointing nowhere

TrafficLog::~TrafficLog() = default;

void TrafficLog::Changed() { ++version_; }

void TrafficLog::Append(std::string_view entry, std::int64_t timeMs) { Append(entry, {}, timeMs); }

void TrafficLog::Append(std::string_view head, std::string_view tail, std::int64_t timeMs) {
    if (index_->count > 0) timeMs = std::max(timeMs, index_->last);
    const auto index = static_cast<std::uint32_t>(index_->count);
    const bool empty = Empty();
    bytes_->Append(head);
    bytes_->Append(tail);

    const std::size_t size = head.size() + tail.size();
    std::uint64_t breakCount = 0;
    std::vector<std::uint32_t> at;
    std::size_t offset = 0;
    for (const std::string_view part : {head, tail}) {
        for (std::size_t lf = part.find('\n'); lf != std::string_view::npos; lf = part.find('\n', lf + 1)) {
            ++breakCount;
            if (size > Index::kScan) at.push_back(static_cast<std::uint32_t>(offset + lf));
        }
        offset += part.size();
    }
    const std::uint64_t first = index_->lines;
    index_->Add(size, timeMs, breakCount, at.data());

    const std::uint64_t count = 1 + breakCount;
    if (empty) {
        pieces_.assign(1, Piece{first, count, 0, 0, kNoEntry, false});
        lineCount_ = count;
    } else {
        Piece& last = pieces_.back();
        if (!last.edited && last.first + last.count == first)
            last.count += count;
        else
            pieces_.push_back({first, count, lineCount_, 0, kNoEntry, false});
        lineCount_ += count;
    }
    Changed();
    if (onAppend) onAppend(index);
}

void TrafficLog::Clear() {
    if (!Empty() || index_->count > 0) {
        cleared_ = std::make_unique<State>();
        cleared_->bytes = std::move(*bytes_);
        cleared_->index = std::move(*index_);
        cleared_->edits = std::move(edits_);
        cleared_->pieces = std::move(pieces_);
        cleared_->lineCount = lineCount_;
    }
    *bytes_ = Chunks();
    *index_ = Index();
    edits_ = std::string();
    pieces_ = {Piece{0, 1, 0, 0, kNoEntry, true}};
    lineCount_ = 1;
    Changed();
    if (onChange) onChange();
}

bool TrafficLog::CanUndoClear() const { return cleared_ != nullptr; }

void TrafficLog::UndoClear() {
    if (!cleared_) return;
    std::unique_ptr<State> old = std::move(cleared_);
    const std::uint64_t lineShift = old->index.lines;
    const std::uint64_t editShift = old->edits.size();
    const auto entryShift = static_cast<std::uint32_t>(old->index.count);
    std::string now;
    bytes_->Copy(0, bytes_->size, now);
    old->bytes.Append(now);
    old->edits += edits_;
    for (std::uint64_t i = 0; i < index_->count; ++i) {
        const EntryInfo e = index_->Entry(i);
        old->index.Add(e.length, e.time, e.breaks, e.length > Index::kScan ? index_->BreaksOf(i) : nullptr);
    }
    if (!Empty()) {
        for (Piece p : pieces_) {
            if (!p.edited) {
                p.first += lineShift;
            } else {
                // An empty line reads nothing wherever it points, and stays
                // where it is: an empty edited line points nowhere (see
                // Replace); shifted, it would point at the end of the edits
                // put back, and past their end once the line there is
                // rewritten shorter where it lies.
                if (p.length > 0) p.first += editShift;
                if (p.entry != kNoEntry) p.entry += entryShift;
            }
            old->pieces.push_back(p);
        }
    }
    *bytes_ = std::move(old->bytes);
    *index_ = std::move(old->index);
    edits_ = std::move(old->edits);
    pieces_ = std::move(old->pieces);
    Renumber(0);
    Changed();
    if (onChange) onChange();
}

std::size_t TrafficLog::PieceOf(std::size_t line) const {
    const auto it = std::upper_bound(pieces_.begin(), pieces_.end(), line,
                                     [](std::size_t l, const Piece& p) { return l < p.line; });
    return static_cast<std::size_t>(it - pieces_.begin()) - 1;
}

TrafficLog::Span TrafficLog::LineSpan(std::size_t line) const {
    const Piece& p = pieces_[PieceOf(line)];
    if (p.edited) return {p.first, p.length, true, p.entry};
    const std::uint64_t appended = p.first + (line - p.line);
    EntryInfo e;
    const std::uint64_t entry = index_->EntryOfLine(appended, e);
    const std::uint64_t k = appended - e.line;  // the line's place in its entry
    Span span{e.start, e.length, false, k == 0 ? static_cast<std::uint32_t>(entry) : kNoEntry};
    if (e.breaks == 0) return span;
    std::uint64_t from = 0, to = e.length;
    if (e.length > Index::kScan) {
        const std::uint32_t* at = index_->BreaksOf(entry);
        if (k > 0) from = at[k - 1] + 1;
        if (k < e.breaks) to = at[k];
    } else {
        char bytes[Index::kScan];
        bytes_->Read(e.start, e.length, bytes);
        std::uint64_t seen = 0;
        for (std::uint64_t i = 0; i < e.length; ++i) {
            if (bytes[i] != '\n') continue;
            if (seen == k) {
                to = i;
                break;
            }
            if (++seen == k) from = i + 1;
        }
    }
    // The CR of a CR LF that ends the line is not in it.
    if (k < e.breaks && to > from && bytes_->At(e.start + to - 1) == '\r') --to;
    span.start = e.start + from;
    span.length = to - from;
    return span;
}

std::size_t TrafficLog::LineLength(std::size_t line) const { return LineSpan(line).length; }

std::string TrafficLog::LineAt(std::size_t index) const {
    const Span span = LineSpan(index);
    if (span.edited) return edits_.substr(span.start, span.length);
    std::string out;
    bytes_->Copy(span.start, span.length, out);
    return out;
}

std::size_t TrafficLog::EntryOfLine(std::size_t line) const {
    const std::uint32_t e = LineSpan(line).entry;
    return e == kNoEntry ? npos : e;
}

std::string TrafficLog::Text() const {
    std::string out;
    for (std::size_t i = 0; i < lineCount_; ++i) {
        if (i) out += '\n';
        out += LineAt(i);
    }
    return out;
}

std::size_t TrafficLog::EntryCount() const { return index_->count; }

std::int64_t TrafficLog::EntryTime(std::size_t index) const { return index_->Entry(index).time; }

std::string TrafficLog::EntryAt(std::size_t index) const { return EntryStart(index, EntryLength(index)); }

std::size_t TrafficLog::EntryLength(std::size_t index) const { return index_->Entry(index).length; }

std::string TrafficLog::EntryStart(std::size_t index, std::size_t n) const {
    const EntryInfo e = index_->Entry(index);
    std::string out;
    bytes_->Copy(e.start, std::min<std::uint64_t>(n, e.length), out);
    return out;
}

std::string_view TrafficLog::EntryBytes(std::size_t index, std::string& spare) const {
    const EntryInfo e = index_->Entry(index);
    if (e.length == 0) return {};
    if (e.start / Chunks::kSize == (e.start + e.length - 1) / Chunks::kSize)
        return {bytes_->chunks[e.start / Chunks::kSize].get() + e.start % Chunks::kSize, e.length};
    spare.clear();
    bytes_->Copy(e.start, e.length, spare);
    return spare;
}

std::vector<std::string> TrafficLog::Entries() const {
    std::vector<std::string> all;
    all.reserve(index_->count);
    for (std::size_t i = 0; i < index_->count; ++i) all.push_back(EntryAt(i));
    return all;
}

std::uint64_t TrafficLog::BytesLogged() const { return bytes_->size; }

std::size_t TrafficLog::IndexBytes() const { return index_->Bytes() + pieces_.size() * sizeof(Piece); }

void TrafficLog::Renumber(std::size_t fromPiece) {
    std::uint64_t line = fromPiece == 0 ? 0 : pieces_[fromPiece - 1].line + pieces_[fromPiece - 1].count;
    for (std::size_t i = fromPiece; i < pieces_.size(); ++i) {
        pieces_[i].line = line;
        line += pieces_[i].count;
    }
    lineCount_ = line;
}

std::size_t TrafficLog::SplitAt(std::size_t line) {
    if (line >= lineCount_) return pieces_.size();
    const std::size_t i = PieceOf(line);
    if (pieces_[i].line == line) return i;
    Piece rest = pieces_[i];  // a run: an edited line is a piece of one line
    const std::uint64_t k = line - rest.line;
    rest.first += k;
    rest.count -= k;
    rest.line = line;
    pieces_[i].count = k;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
    return i + 1;
}

// A first line that already ends the edits' buffer is changed where it
// lies, so that typing into one line does not grow the buffer by a copy of
// the line at every key.
void TrafficLog::Replace(std::size_t from, std::size_t to, const std::vector<NewLine>& lines) {
    const Span first = LineSpan(from);
    if (first.edited && first.length > 0 && first.start + first.length == edits_.size())
        edits_.resize(edits_.size() - first.length);
    const std::size_t a = SplitAt(from);
    const std::size_t b = SplitAt(to);
    std::vector<Piece> fresh;
    fresh.reserve(lines.size());
    for (const NewLine& l : lines) {
        // An empty line points nowhere, so that no other line's bytes can be
        // taken for its place.
        const std::uint64_t start = l.bytes.empty() ? 0 : edits_.size();
        edits_.append(l.bytes);
        fresh.push_back({start, 1, 0, static_cast<std::uint32_t>(l.bytes.size()), l.entry, true});
    }
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(a), pieces_.begin() + static_cast<std::ptrdiff_t>(b));
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(a), fresh.begin(), fresh.end());
    Renumber(a);
}

LogPos TrafficLog::Insert(LogPos at, std::string_view bytes) {
    at.line = std::min(at.line, lineCount_ - 1);
    const std::string current = LineAt(at.line);
    at.column = std::min(at.column, current.size());
    const std::uint32_t entry = LineSpan(at.line).entry;

    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t lf = bytes.find('\n', start);
        pieces.push_back(bytes.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    const std::string head = current.substr(0, at.column) + std::string(pieces.front());
    const std::string_view tail = std::string_view(current).substr(at.column);
    if (pieces.size() == 1) {
        Replace(at.line, at.line + 1, {{head + std::string(tail), entry}});
        Changed();
        if (onChange) onChange();
        return {at.line, head.size()};
    }
    // A break typed in front of an entry's first byte moves the entry down.
    const bool entryMoves = at.column == 0;
    std::vector<NewLine> lines;
    lines.push_back({head, entryMoves ? kNoEntry : entry});
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) lines.push_back({std::string(pieces[i]), kNoEntry});
    lines.push_back({std::string(pieces.back()) + std::string(tail), entryMoves ? entry : kNoEntry});
    Replace(at.line, at.line + 1, lines);
    Changed();
    if (onChange) onChange();
    return {at.line + pieces.size() - 1, pieces.back().size()};
}

void TrafficLog::Erase(LogPos from, LogPos to) {
    from.line = std::min(from.line, lineCount_ - 1);
    to.line = std::min(to.line, lineCount_ - 1);
    from.column = std::min<std::size_t>(from.column, LineLength(from.line));
    to.column = std::min<std::size_t>(to.column, LineLength(to.line));
    if (to < from) std::swap(from, to);
    if (from == to) return;
    const std::uint32_t fromEntry = LineSpan(from.line).entry;
    const std::uint32_t entry = fromEntry != kNoEntry || from.column > 0 ? fromEntry : LineSpan(to.line).entry;
    const std::string joined = LineAt(from.line).substr(0, from.column) + LineAt(to.line).substr(to.column);
    Replace(from.line, to.line + 1, {{joined, entry}});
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
std::string Waiting(std::uint16_t port) {
    return "[Info] Aguardando conex\xE3o na porta " + std::to_string(port) + "...";
}
std::string BoardConnected(std::string_view address, std::uint16_t port) {
    return "[Info] Placa conectada: " + std::string(address) + ":" + std::to_string(port);
}
// E1 "á".
std::string Refused(std::string_view address, std::uint16_t port) {
    return "[Info] Conex\xE3o recusada: " + std::string(address) + ":" + std::to_string(port) +
           " (j\xE1 h\xE1 uma placa conectada)";
}

}  // namespace logentry

}  // namespace orvalis::manager
