/*
 * Turns the bytes of a log line into the characters shown and lays these out as wrapped rows, in
 * segments of kSegmentChars characters. A column counts bytes, a char counts shown characters. Cut
 * creates the segments with estimated rows and heights; Ensure replaces a segment's estimate with
 * a real QTextLayout when it is first needed. The lookups and Draw walk the segments adding up
 * rows and heights, so positions can shift as more segments are laid out. Cut must have run before
 * a character is looked up.
 */
#include "windows/LineLayout.h"

#include "core/LogRows.h"
#include "platform/LogText.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvalis::manager {

namespace {

// How each byte of a line shows: the log's rendering, byte by byte (a line
// holds no LF, and a CR in it is a lone one).
const QString& Glyph(char c) { return LogGlyph(c); }

// Each byte's length as shown, in characters.
const std::array<int, 256>& GlyphSizes() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = static_cast<int>(Glyph(static_cast<char>(b)).size());
        return t;
    }();
    return table;
}

// The cast matters where char is signed: byte 0x81 would otherwise be a negative index.
int GlyphSize(char c) { return GlyphSizes()[static_cast<unsigned char>(c)]; }

}  // namespace

namespace {

// Whether every ASCII byte shows as one character (as the log's rendering has it).
bool AsciiShowsAsOne() {
    static const bool one = [] {
        for (int b = 0; b < 0x80; ++b)
            if (GlyphSizes()[static_cast<std::size_t>(b)] != 1) return false;
        return true;
    }();
    return one;
}

// The OR of the bytes reaches 0x80 as soon as one of them does; empty input counts as ASCII.
bool Ascii(std::string_view bytes) {
    unsigned char all = 0;
    for (const char c : bytes) all |= static_cast<unsigned char>(c);
    return all < 0x80;
}

}  // namespace

// Writes bytes.size() units even when it returns false, so `out` needs that room either way and
// the caller must then write the text again.
bool WidenPrintable(char16_t* out, std::string_view bytes) {
    // Printable ASCII shows as itself: a loop the compiler does many bytes
    // at a time.
    unsigned char other = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto u = static_cast<unsigned char>(bytes[i]);
        out[i] = u;
        // The subtraction wraps, so one comparison tests both ends: 0x1F becomes 0xFF and fails,
        // 0x7E becomes 0x5E and passes, 0x7F becomes 0x5F and fails.
        other |= static_cast<unsigned char>(static_cast<unsigned char>(u - 0x20) >= 0x5F);
    }
    return !other;
}

// Returns the end of what was written. The caller provides the room, as many units as CharOfColumn
// gives for the whole of `bytes`.
char16_t* WriteShownBytes(char16_t* out, std::string_view bytes) {
    if (WidenPrintable(out, bytes)) return out + bytes.size();
    // Any other byte sends the line through its glyph.
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F) {
            *out++ = u;
        } else {
            const QString& glyph = Glyph(c);
            out = std::copy(glyph.utf16(), glyph.utf16() + glyph.size(), out);
        }
    }
    return out;
}

void AppendShownBytes(QString& out, std::string_view bytes) {
    // Sized once, then written in place: a log of many MiB is shown (to a
    // screen reader) this way.
    const qsizetype had = out.size();
    out.resize(had + CharOfColumn(bytes, bytes.size()));
    WriteShownBytes(reinterpret_cast<char16_t*>(out.data()) + had, bytes);
}

QString ShownBytes(std::string_view bytes) {
    QString shown;
    AppendShownBytes(shown, bytes);
    return shown;
}

int CharOfColumn(std::string_view bytes, std::size_t column) {
    // A column past the end is cut to the length of the line.
    bytes = bytes.substr(0, column);
    if (AsciiShowsAsOne() && Ascii(bytes)) return static_cast<int>(bytes.size());
    int n = 0;
    for (const char c : bytes) n += GlyphSize(c);
    return n;
}

// A char inside a longer glyph gives the byte that glyph belongs to: with glyph sizes 1, 4, 1,
// chars 1 to 4 give column 1 and char 5 gives column 2. A char past the end gives bytes.size().
std::size_t ColumnOfChar(std::string_view bytes, int ch) {
    std::size_t i = 0;
    for (int n = 0; i < bytes.size(); ++i) {
        n += GlyphSize(bytes[i]);
        if (n > ch) break;
    }
    return i;
}

void LineLayout::Cut(qreal average, qreal rowHeight) {
    // The test for 0 gives an empty text one segment too; PieceOf and Ensure need at least one.
    for (int first = 0; first == 0 || first < text.size(); first += kSegmentChars) {
        auto segment = std::make_unique<Segment>();
        segment->first = first;
        segment->length = static_cast<int>(std::min<qsizetype>(kSegmentChars, text.size() - first));
        // An estimate from the average character width: 1000 characters at 8 in a width of 800
        // count as 10 rows.
        segment->rows = std::max(1, static_cast<int>(std::ceil(segment->length * average / width)));
        segment->height = segment->rows * rowHeight;
        segments.push_back(std::move(segment));
    }
    // A line of one segment is exact from the start; in longer ones layout waits until a segment
    // is asked for.
    if (segments.size() == 1) Ensure(0);
}

int LineLayout::Rows() const {
    int n = 0;
    for (const auto& s : segments) n += s->rows;
    return n;
}

qreal LineLayout::Height() const {
    qreal h = 0;
    for (const auto& s : segments) h += s->height;
    return h;
}

// Const for callers, yet it fills in the segment on first use and changes its rows and height.
// Sums taken over this segment before the call may be out of date afterwards.
LineLayout::Segment& LineLayout::Ensure(std::size_t i) const {
    Segment& s = *segments[i];
    if (s.laid) return s;
    s.laid = true;
    s.layout.setText(text.mid(s.first, s.length));
    s.layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    s.layout.setTextOption(option);
    s.layout.setCacheEnabled(true);
    s.layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine row = s.layout.createLine();
        if (!row.isValid()) break;
        row.setLineWidth(width);
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    s.layout.endLayout();
    s.rows = std::max(1, s.layout.lineCount());
    s.height = y;
    // Comes after the segment's own count is set, so that the total passed on holds the real
    // number here and estimates for segments not yet laid out.
    rows->Count(line, Rows());
    return s;
}

// Returns the top of the segment and the row in it, whose own y counts from that top; RowY adds
// the two.
std::pair<qreal, QTextLine> LineLayout::Row(int r) const {
    qreal y = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (r < segments[i]->rows || i + 1 == segments.size()) {
            const Segment& s = Ensure(i);
            // `r` was matched against a count that may have been an estimate. If 10 rows were
            // estimated and 8 came out, row 9 becomes row 7.
            return {y, s.layout.lineAt(std::clamp(r, 0, s.layout.lineCount() - 1))};
        }
        r -= segments[i]->rows;
        y += segments[i]->height;
    }
    return {0, QTextLine()};
}

qreal LineLayout::RowY(int r) const {
    const auto [y, line] = Row(r);
    return y + line.y();
}

// A char on a boundary belongs to the later segment. The rows and height before it are sums that
// may include estimates, as the earlier segments are not laid out here.
const LineLayout::Segment& LineLayout::PieceOf(int ch, int* rowsBefore, qreal* top) const {
    std::size_t i = 0;
    int before = 0;
    qreal y = 0;
    for (; i + 1 < segments.size() && ch >= segments[i + 1]->first; ++i) {
        before += segments[i]->rows;
        y += segments[i]->height;
    }
    if (rowsBefore) *rowsBefore = before;
    if (top) *top = y;
    return Ensure(i);
}

int LineLayout::RowOfChar(int ch) const {
    int before = 0;
    const Segment& s = PieceOf(ch, &before);
    return before + std::max(0, s.layout.lineForTextPosition(ch - s.first).lineNumber());
}

qreal LineLayout::XOfChar(int ch) const {
    const Segment& s = PieceOf(ch);
    const QTextLine line = s.layout.lineForTextPosition(ch - s.first);
    return line.isValid() ? line.cursorToX(ch - s.first) : 0;
}

int LineLayout::CharAt(int r, qreal x) const {
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (r < segments[i]->rows || i + 1 == segments.size()) {
            const Segment& s = Ensure(i);
            // The layout knows positions within its segment, hence the offset by its first
            // character.
            return s.first + s.layout.lineAt(std::clamp(r, 0, s.layout.lineCount() - 1)).xToCursor(x);
        }
        r -= segments[i]->rows;
    }
    return 0;
}

void LineLayout::Draw(QPainter* painter, QPointF at, const QList<QTextLayout::FormatRange>& ranges,
                      qreal bottom) const {
    qreal y = at.y();
    for (std::size_t i = 0; i < segments.size() && y < bottom; ++i) {
        // Segments wholly above y 0 are passed over by their current height without being laid
        // out, and the loop ends at `bottom`, so drawing a very long line lays out little beyond
        // what is visible.
        if (y + segments[i]->height <= 0) {
            y += segments[i]->height;
            continue;
        }
        const Segment& s = Ensure(i);
        QList<QTextLayout::FormatRange> mine;
        for (QTextLayout::FormatRange r : ranges) {
            // Clips the range to this segment and makes it relative. For a segment of characters
            // 100 to 199, a range at 150 of length 100 becomes start 50, length 50; the next
            // segment draws the rest.
            const int a = std::max(r.start, s.first), b = std::min(r.start + r.length, s.first + s.length);
            if (b <= a) continue;
            r.start = a - s.first;
            r.length = b - a;
            mine.push_back(r);
        }
        s.layout.draw(painter, QPointF(at.x(), y), mine);
        // Uses the height after Ensure, so the next segment follows directly even if the estimate
        // was off.
        y += s.height;
    }
}

void LineLayout::DrawCursor(QPainter* painter, QPointF at, int ch) const {
    qreal top = 0;
    const Segment& s = PieceOf(ch, nullptr, &top);
    s.layout.drawCursor(painter, at + QPointF(0, top), ch - s.first, 1);
}

}  // namespace orvalis::manager
