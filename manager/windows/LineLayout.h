// One line of the traffic log as its view lays it out, and how a line's
// bytes show: the log's rendering (LogText), byte by byte.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QPainter;

namespace orvalis::manager {

class LogRows;

// A line's bytes as shown (a line holds no LF, and a CR in it is a lone one).
QString ShownBytes(std::string_view bytes);
// The same, appended to `out`.
void AppendShownBytes(QString& out, std::string_view bytes);
// The same, written at `out`, which has room for CharOfColumn(bytes,
// bytes.size()) characters; returns where they end.
char16_t* WriteShownBytes(char16_t* out, std::string_view bytes);
// Printable ASCII bytes widened at `out` (room for one character a byte)
// in one pass; false, with what was written to be dropped, where any other
// byte makes WriteShownBytes needed.
bool WidenPrintable(char16_t* out, std::string_view bytes);
// Characters shown for the first `column` bytes, and the byte a character
// belongs to.
int CharOfColumn(std::string_view bytes, std::size_t column);
std::size_t ColumnOfChar(std::string_view bytes, int ch);

// One line as laid out. A line longer than kSegmentChars characters is laid
// out in pieces of that many, each starting a row of its own, and a piece
// only once it is needed (drawn, or its rows walked): a line of any length
// costs what its part in sight costs (Qt's line breaking takes some 1 ms
// for 4096 characters, but 2 s for 256 Ki in one piece). Until a piece is
// laid out its rows are estimated from its length.
struct LineLayout {
    // The longest piece of a line laid out at once.
    static constexpr int kSegmentChars = 4096;

    struct Segment {
        int first = 0;  // its first character in `text`
        int length = 0;
        bool laid = false;
        int rows = 1;
        qreal height = 0;
        QTextLayout layout;
    };
    QFont font;
    LogRows* rows = nullptr;  // told how many rows the line takes as its pieces are laid out
    std::size_t line = 0;
    qreal width = 1;
    std::string bytes;
    QString text;
    int prefix = 0;
    mutable std::vector<std::unique_ptr<Segment>> segments;

    // Cuts `text` into pieces. Until laid out, a piece takes as many rows
    // as its characters of `average` width would fill, each `rowHeight`
    // high. A line of one piece is laid out at once: its rows are then exact.
    void Cut(qreal average, qreal rowHeight);

    int CharOf(std::size_t column) const { return prefix + CharOfColumn(bytes, column); }
    std::size_t ColumnOf(int ch) const { return ch <= prefix ? 0 : ColumnOfChar(bytes, ch - prefix); }

    int Rows() const;
    qreal Height() const;
    Segment& Ensure(std::size_t i) const;
    // Row `r`, counted over all pieces: its piece's top and its text line.
    std::pair<qreal, QTextLine> Row(int r) const;
    qreal RowY(int r) const;
    qreal RowHeight(int r) const { return Row(r).second.height(); }
    // The piece that holds character `ch` (the last one for the end), laid
    // out, with the rows and the height of those before it.
    const Segment& PieceOf(int ch, int* rowsBefore = nullptr, qreal* top = nullptr) const;
    int RowOfChar(int ch) const;
    qreal XOfChar(int ch) const;
    int CharAt(int r, qreal x) const;
    // Draws the pieces that meet the rows from `top` to `bottom` of the view.
    void Draw(QPainter* painter, QPointF at, const QList<QTextLayout::FormatRange>& ranges, qreal bottom) const;
    void DrawCursor(QPainter* painter, QPointF at, int ch) const;
};

}  // namespace orvalis::manager
