#include "windows/LogView.h"

#include "platform/LogText.h"
#include "app/Text1252.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvalis::manager {

namespace {

// The margin left and right of the text, and above the first line, as a
// plain text edit's document has it. Scrolled down, the first row on screen
// starts at the top.
constexpr qreal kMargin = 4;
// The shortest time between two refreshes of the view.
constexpr qint64 kFrameMs = 15;
// The longest piece of a line laid out at once (see Laid).
constexpr int kSegmentChars = 4096;
// Lines laid out and kept at most; beyond that the cache starts afresh.
constexpr std::size_t kLayoutsKept = 512;

// How each byte of a line shows: the log's rendering, byte by byte (a line
// holds no LF, and a CR in it is a lone one).
const std::array<QString, 256>& Glyphs() {
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            t[static_cast<std::size_t>(b)] = LogText(std::string_view(&c, 1));
        }
        return t;
    }();
    return table;
}

const QString& Glyph(char c) { return Glyphs()[static_cast<unsigned char>(c)]; }

QString ShownBytes(std::string_view bytes) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) shown += Glyph(c);
    return shown;
}

// Characters shown for the first `column` bytes, and the byte a character
// belongs to.
int CharOfColumn(std::string_view bytes, std::size_t column) {
    int n = 0;
    for (std::size_t i = 0; i < column && i < bytes.size(); ++i) n += static_cast<int>(Glyph(bytes[i]).size());
    return n;
}

std::size_t ColumnOfChar(std::string_view bytes, int ch) {
    std::size_t i = 0;
    for (int n = 0; i < bytes.size(); ++i) {
        n += static_cast<int>(Glyph(bytes[i]).size());
        if (n > ch) break;
    }
    return i;
}

QString TimePrefix(std::int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss.zzz "));
}

} // namespace

// One line as laid out. A line longer than kSegmentChars characters is laid
// out in pieces of that many, each starting a row of its own, and a piece
// only once it is needed (drawn, or its rows walked): a line of any length
// costs what its part in sight costs (Qt's line breaking takes some 1 ms
// for 4096 characters, but 2 s for 256 Ki in one piece). Until a piece is
// laid out its rows are estimated from its length.
struct LogView::Laid {
    struct Segment {
        int first = 0;   // its first character in `text`
        int length = 0;
        bool laid = false;
        int rows = 1;
        qreal height = 0;
        QTextLayout layout;
    };
    const LogView* view = nullptr;
    std::size_t line = 0;
    qreal width = 1;
    std::string bytes;
    QString text;
    int prefix = 0;
    mutable std::vector<std::unique_ptr<Segment>> segments;

    int CharOf(std::size_t column) const { return prefix + CharOfColumn(bytes, column); }
    std::size_t ColumnOf(int ch) const { return ch <= prefix ? 0 : ColumnOfChar(bytes, ch - prefix); }

    int Rows() const {
        int n = 0;
        for (const auto& s : segments) n += s->rows;
        return n;
    }
    qreal Height() const {
        qreal h = 0;
        for (const auto& s : segments) h += s->height;
        return h;
    }
    Segment& Ensure(std::size_t i) const {
        Segment& s = *segments[i];
        if (s.laid) return s;
        s.laid = true;
        s.layout.setText(text.mid(s.first, s.length));
        s.layout.setFont(view->font());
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
        view->CountRows(line, Rows());
        return s;
    }
    // Row `r`, counted over all pieces: its piece's top and its text line.
    std::pair<qreal, QTextLine> Row(int r) const {
        qreal y = 0;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (r < segments[i]->rows || i + 1 == segments.size()) {
                const Segment& s = Ensure(i);
                return {y, s.layout.lineAt(std::clamp(r, 0, s.layout.lineCount() - 1))};
            }
            r -= segments[i]->rows;
            y += segments[i]->height;
        }
        return {0, QTextLine()};
    }
    qreal RowY(int r) const {
        const auto [y, line] = Row(r);
        return y + line.y();
    }
    qreal RowHeight(int r) const { return Row(r).second.height(); }
    // The piece that holds character `ch` (the last one for the end), laid
    // out, with the rows and the height of those before it.
    const Segment& PieceOf(int ch, int* rowsBefore = nullptr, qreal* top = nullptr) const {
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
    int RowOfChar(int ch) const {
        int before = 0;
        const Segment& s = PieceOf(ch, &before);
        return before + std::max(0, s.layout.lineForTextPosition(ch - s.first).lineNumber());
    }
    qreal XOfChar(int ch) const {
        const Segment& s = PieceOf(ch);
        const QTextLine line = s.layout.lineForTextPosition(ch - s.first);
        return line.isValid() ? line.cursorToX(ch - s.first) : 0;
    }
    int CharAt(int r, qreal x) const {
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (r < segments[i]->rows || i + 1 == segments.size()) {
                const Segment& s = Ensure(i);
                return s.first + s.layout.lineAt(std::clamp(r, 0, s.layout.lineCount() - 1)).xToCursor(x);
            }
            r -= segments[i]->rows;
        }
        return 0;
    }
    // Draws the pieces that meet the rows from `top` to `bottom` of the view.
    void Draw(QPainter* painter, QPointF at, const QList<QTextLayout::FormatRange>& ranges, qreal bottom) const {
        qreal y = at.y();
        for (std::size_t i = 0; i < segments.size() && y < bottom; ++i) {
            if (y + segments[i]->height <= 0) {
                y += segments[i]->height;
                continue;
            }
            const Segment& s = Ensure(i);
            QList<QTextLayout::FormatRange> mine;
            for (QTextLayout::FormatRange r : ranges) {
                const int a = std::max(r.start, s.first), b = std::min(r.start + r.length, s.first + s.length);
                if (b <= a) continue;
                r.start = a - s.first;
                r.length = b - a;
                mine.push_back(r);
            }
            s.layout.draw(painter, QPointF(at.x(), y), mine);
            y += s.height;
        }
    }
    void DrawCursor(QPainter* painter, QPointF at, int ch) const {
        qreal top = 0;
        const Segment& s = PieceOf(ch, nullptr, &top);
        s.layout.drawCursor(painter, at + QPointF(0, top), ch - s.first, 1);
    }
};

// ---- what a screen reader reads: the log's text as shown, without the
// entries' times, lines joined by LF ----

class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    LogView* View() const { return static_cast<LogView*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    // Offsets: the first character of every line, built again when the log
    // has changed.
    const std::vector<qint64>& Starts() const {
        const TrafficLog& log = View()->Log();
        if (version_ != log.Version() || starts_.empty()) {
            starts_.assign(1, 0);
            for (std::size_t i = 0; i < log.LineCount(); ++i) {
                const std::string bytes = log.LineAt(i);
                starts_.push_back(starts_.back() + CharOfColumn(bytes, bytes.size()) + 1);
            }
            version_ = log.Version();
        }
        return starts_;
    }
    LogPos PosOf(int offset) const {
        const auto& s = Starts();
        const auto it = std::upper_bound(s.begin(), s.end() - 1, qint64(offset));
        const auto line = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - s.begin() - 1));
        const std::string bytes = View()->Log().LineAt(line);
        return {line, ColumnOfChar(bytes, static_cast<int>(offset - s[line]))};
    }
    int OffsetOf(LogPos at) const {
        const auto& s = Starts();
        at.line = std::min(at.line, s.size() - 2);
        const std::string bytes = View()->Log().LineAt(at.line);
        return static_cast<int>(s[at.line] + CharOfColumn(bytes, at.column));
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !View()->HasSelection()) return;
        const int a = OffsetOf(View()->anchor_), b = OffsetOf(View()->cursor_);
        *start = std::min(a, b);
        *end = std::max(a, b);
    }
    int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { View()->SetCursorPosition(View()->cursor_); }
    void setSelection(int, int start, int end) override {
        View()->SetCursorPosition(PosOf(start));
        View()->SetCursorPosition(PosOf(end), true);
    }
    int cursorPosition() const override { return OffsetOf(View()->cursor_); }
    void setCursorPosition(int position) override { View()->SetCursorPosition(PosOf(position)); }
    QString text(int start, int end) const override {
        const auto& s = Starts();
        const int count = characterCount();
        start = std::clamp(start, 0, count);
        end = std::clamp(end, start, count);
        QString out;
        const LogPos from = PosOf(start);
        for (std::size_t line = from.line; line + 1 < s.size() && s[line] < end; ++line) {
            QString shown = ShownBytes(View()->Log().LineAt(line)) + u'\n';
            const qint64 first = std::max<qint64>(start, s[line]) - s[line];
            const qint64 last = std::min<qint64>(end, s[line + 1]) - s[line];
            out += shown.mid(first, last - first);
        }
        return out;
    }
    // The last line has no LF after it.
    int characterCount() const override { return static_cast<int>(Starts().back() - 1); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int start, int) override { View()->EnsureVisible(PosOf(start)); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    mutable std::vector<qint64> starts_;
    mutable std::uint64_t version_ = 0;
};

namespace {
QAccessibleInterface* AccessibleLogView(const QString&, QObject* object) {
    if (auto* view = qobject_cast<LogView*>(object)) return new LogViewAccessible(view);
    return nullptr;
}
} // namespace

// ---- the view ----

LogView::LogView(TrafficLog& log, QWidget* parent) : QAbstractScrollArea(parent), log_(log) {
    static const bool installed = (QAccessible::installFactory(AccessibleLogView), true);
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log_.onAppend = [this](std::size_t entry) { Appended(entry); };
    log_.onChange = [this] { Changed(); };
    linesKnown_ = log_.LineCount();
    MeasureRows();
    ScheduleRefresh();
}

LogView::~LogView() {
    log_.onAppend = nullptr;
    log_.onChange = nullptr;
}

void LogView::Appended(std::size_t) {
    // The old last line changes only when it was the empty log's one line.
    layouts_.erase(linesKnown_ - 1);
    linesKnown_ = log_.LineCount();
    ScheduleRefresh();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
}

void LogView::Changed() {
    following_ = following_ || log_.Empty();
    ForgetLayouts();
    linesKnown_ = log_.LineCount();
    auto clamp = [this](LogPos p) {
        p.line = std::min(p.line, log_.LineCount() - 1);
        p.column = std::min(p.column, log_.LineLength(p.line));
        return p;
    };
    anchor_ = clamp(anchor_);
    cursor_ = clamp(cursor_);
    ScheduleRefresh();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
}

void LogView::ScheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    // At most one refresh (scroll bar and the rows in sight) per frame, the
    // first at once: while entries pour in, the view is painted some sixty
    // times a second however many arrive.
    const qint64 since = sinceRefresh_.isValid() ? sinceRefresh_.elapsed() : kFrameMs;
    refreshTimer_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)), this);
}

void LogView::Refresh() {
    refreshPending_ = false;
    refreshTimer_.stop();
    sinceRefresh_.start();
    QScrollBar* bar = verticalScrollBar();
    const bool follow = following_;
    const std::size_t top = MaximumTopRow();
    bar->setRange(0, static_cast<int>(std::min<std::size_t>(top, INT_MAX)));
    bar->setPageStep(std::max(1, VisibleRows()));
    extraShown_ = extraTotal_;
    if (follow) bar->setValue(bar->maximum());
    following_ = follow;
    viewport()->update();
}

void LogView::MeasureRows() {
    QTextLayout probe(QStringLiteral("X"), font());
    probe.beginLayout();
    const QTextLine row = probe.createLine();
    probe.endLayout();
    rowHeight_ = row.isValid() ? row.height() : 13;
}

void LogView::ForgetLayouts() {
    layouts_.clear();
    extraRows_.clear();
    extraTotal_ = 0;
}

const LogView::Laid& LogView::LayoutOf(std::size_t line) const {
    if (auto it = layouts_.find(line); it != layouts_.end()) return *it->second;
    if (layouts_.size() >= kLayoutsKept) layouts_.clear();
    auto l = std::make_unique<Laid>();
    l->bytes = log_.LineAt(line);
    QString prefix;
    if (showTimes_) {
        const std::size_t entry = log_.EntryOfLine(line);
        if (entry != TrafficLog::npos) prefix = TimePrefix(log_.EntryTime(entry));
    }
    l->prefix = static_cast<int>(prefix.size());
    l->text = prefix + ShownBytes(l->bytes);
    l->view = this;
    l->line = line;
    l->width = std::max<qreal>(1, viewport()->width() - 2 * kMargin);
    // Until laid out, a piece takes as many rows as its characters of
    // average width would fill.
    const qreal average = std::max<qreal>(1, QFontMetricsF(font()).averageCharWidth());
    for (int first = 0; first == 0 || first < l->text.size(); first += kSegmentChars) {
        auto segment = std::make_unique<Laid::Segment>();
        segment->first = first;
        segment->length = static_cast<int>(std::min<qsizetype>(kSegmentChars, l->text.size() - first));
        segment->rows = std::max(1, static_cast<int>(std::ceil(segment->length * average / l->width)));
        segment->height = segment->rows * rowHeight_;
        l->segments.push_back(std::move(segment));
    }
    // A line of one piece is laid out at once: its rows are then exact.
    if (l->segments.size() == 1) l->Ensure(0);
    CountRows(line, l->Rows());
    return *layouts_.emplace(line, std::move(l)).first->second;
}

void LogView::CountRows(std::size_t line, int rows) const {
    auto it = extraRows_.find(line);
    const int before = it == extraRows_.end() ? 0 : it->second;
    extraTotal_ = extraTotal_ + static_cast<std::size_t>(rows - 1) - static_cast<std::size_t>(before);
    if (rows > 1)
        extraRows_[line] = rows - 1;
    else if (it != extraRows_.end())
        extraRows_.erase(it);
}

std::size_t LogView::RowOfLine(std::size_t line) const {
    std::size_t row = line;
    for (auto it = extraRows_.begin(); it != extraRows_.end() && it->first < line; ++it)
        row += static_cast<std::size_t>(it->second);
    return row;
}

std::pair<std::size_t, int> LogView::LineOfRow(std::size_t row) const {
    std::size_t extra = 0;
    for (const auto& [line, rows] : extraRows_) {
        const std::size_t start = line + extra;
        if (start > row) break;
        if (row <= start + static_cast<std::size_t>(rows)) return {line, static_cast<int>(row - start)};
        extra += static_cast<std::size_t>(rows);
    }
    return {std::min(row - extra, log_.LineCount() - 1), 0};
}

std::size_t LogView::TotalRows() const { return log_.LineCount() + extraTotal_; }

int LogView::VisibleRows() const { return std::max(1, static_cast<int>(viewport()->height() / rowHeight_)); }

qreal LogView::TopOf(std::size_t row) const { return row == 0 ? kMargin : 0; }

std::size_t LogView::MaximumTopRow() const {
    // How many of the last rows fit, laid out as they are, above the margin
    // under the last line.
    const qreal room = viewport()->height() - kMargin;
    qreal used = 0;
    std::size_t fit = 0;
    for (std::size_t line = log_.LineCount(); line-- > 0;) {
        const Laid& l = LayoutOf(line);
        bool full = false;
        for (int r = l.Rows(); r-- > 0;) {
            const qreal h = l.RowHeight(r);
            if (used + h > room) {
                full = true;
                break;
            }
            used += h;
            ++fit;
        }
        if (full) break;
    }
    const std::size_t total = TotalRows();
    return total > fit ? total - std::max<std::size_t>(fit, 1) : 0;
}

std::size_t LogView::FirstVisibleLine() const {
    return LineOfRow(static_cast<std::size_t>(verticalScrollBar()->value())).first;
}

bool LogView::AtEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

std::size_t LogView::RowOf(LogPos at) const {
    const Laid& l = LayoutOf(at.line);
    return RowOfLine(at.line) + static_cast<std::size_t>(l.RowOfChar(l.CharOf(at.column)));
}

qreal LogView::XOf(LogPos at) const {
    const Laid& l = LayoutOf(at.line);
    return l.XOfChar(l.CharOf(at.column));
}

LogPos LogView::RowPos(std::size_t row, qreal x) const {
    const auto [line, r] = LineOfRow(std::min(row, TotalRows() - 1));
    const Laid& l = LayoutOf(line);
    return {line, l.ColumnOf(l.CharAt(std::min(r, l.Rows() - 1), x))};
}

LogPos LogView::Hit(QPoint point) const {
    const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
    auto [line, r] = LineOfRow(top);
    qreal y = TopOf(top) - LayoutOf(line).RowY(r);
    if (point.y() < TopOf(top)) return RowPos(top, point.x() - kMargin);
    for (;; ++line) {
        const Laid& l = LayoutOf(line);
        if (point.y() < y + l.Height() || line + 1 >= log_.LineCount()) {
            for (int k = 0; k < l.Rows(); ++k)
                if (point.y() < y + l.RowY(k) + l.RowHeight(k) || k + 1 == l.Rows())
                    return {line, l.ColumnOf(l.CharAt(k, point.x() - kMargin))};
        }
        y += l.Height();
    }
}

void LogView::EnsureVisible(LogPos at) {
    QScrollBar* bar = verticalScrollBar();
    if (refreshPending_) Refresh();
    const auto row = static_cast<int>(RowOf(at));
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + VisibleRows())
        bar->setValue(row - VisibleRows() + 1);
}

void LogView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().text().color());
    const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
    auto [line, r] = LineOfRow(top);
    const LogPos from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    qreal y = TopOf(top) - LayoutOf(line).RowY(r);
    const qreal bottom = viewport()->height();
    for (; line < log_.LineCount() && y < bottom; ++line) {
        const Laid& l = LayoutOf(line);
        QList<QTextLayout::FormatRange> ranges;
        if (from != to && line >= from.line && line <= to.line) {
            const int a = line == from.line ? l.CharOf(from.column) : l.prefix;
            const int b = line == to.line ? l.CharOf(to.column) : static_cast<int>(l.text.size());
            if (b > a) ranges.push_back({a, b - a, selected});
        }
        const QPointF at(kMargin, y);
        l.Draw(&painter, at, ranges, bottom);
        if (line == cursor_.line && blinkOn_ && hasFocus()) l.DrawCursor(&painter, at, l.CharOf(cursor_.column));
        if (line + 1 == log_.LineCount()) entriesShown_ = log_.EntryCount();
        y += l.Height();
    }
    // Lines laid out for the first time may wrap: the scroll bar counts their rows.
    if (extraTotal_ != extraShown_) {
        extraShown_ = extraTotal_;
        ScheduleRefresh();
    }
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    ForgetLayouts();
    ScheduleRefresh();
}

void LogView::scrollContentsBy(int, int) {
    // Scrolled by the operator (or by a range that shrank): follow the end
    // again once there.
    following_ = AtEnd();
    viewport()->update();
}

bool LogView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
        MeasureRows();
        ForgetLayouts();
        ScheduleRefresh();
        break;
    case QEvent::ShortcutOverride: {
        // The keys the log takes for itself go to it, not to the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll || key == QKeySequence::Paste ||
            key == QKeySequence::Cut ||
            (!key->text().isEmpty() && key->text().at(0).isPrint() &&
             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

// ---- cursor, selection, clipboard ----

void LogView::SetCursorPosition(LogPos at, bool select) {
    at.line = std::min(at.line, log_.LineCount() - 1);
    at.column = std::min(at.column, log_.LineLength(at.line));
    cursor_ = at;
    if (!select) anchor_ = at;
    RestartBlink();
    viewport()->update();
}

void LogView::SelectAll() {
    anchor_ = {0, 0};
    cursor_ = log_.End();
    viewport()->update();
}

QString LogView::SelectedText() const {
    const LogPos from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    QString out;
    for (std::size_t line = from.line; line <= to.line && from != to; ++line) {
        const std::string bytes = log_.LineAt(line);
        const std::size_t a = line == from.line ? from.column : 0;
        const std::size_t b = line == to.line ? to.column : bytes.size();
        out += ShownBytes(std::string_view(bytes).substr(a, b - a));
        if (line != to.line) out += u'\n';
    }
    return out;
}

void LogView::Copy() const {
    if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

QString LogView::ShownLine(std::size_t line, int* prefixLength) const {
    QString prefix;
    if (showTimes_) {
        const std::size_t entry = log_.EntryOfLine(line);
        if (entry != TrafficLog::npos) prefix = TimePrefix(log_.EntryTime(entry));
    }
    if (prefixLength) *prefixLength = static_cast<int>(prefix.size());
    return prefix + ShownBytes(log_.LineAt(line));
}

QString LogView::ShownText() const {
    QString out;
    for (std::size_t i = 0; i < log_.LineCount(); ++i) {
        if (i) out += u'\n';
        out += ShownLine(i);
    }
    return out;
}

bool LogView::Find(const QString& text) {
    if (text.isEmpty()) return false;
    const LogPos start = std::max(anchor_, cursor_);
    const std::size_t n = log_.LineCount();
    for (std::size_t k = 0; k <= n; ++k) {
        const std::size_t line = (start.line + k) % n;
        const std::string bytes = log_.LineAt(line);
        const QString shown = ShownBytes(bytes);
        const int from = k == 0 ? CharOfColumn(bytes, start.column) : 0;
        const qsizetype at = shown.indexOf(text, from, Qt::CaseInsensitive);
        if (at < 0 || (k == n && at >= CharOfColumn(bytes, start.column))) continue;
        anchor_ = {line, ColumnOfChar(bytes, static_cast<int>(at))};
        cursor_ = {line, ColumnOfChar(bytes, static_cast<int>(at + text.size()) - 1) + 1};
        EnsureVisible(cursor_);
        viewport()->update();
        return true;
    }
    return false;
}

void LogView::SetShowTimes(bool on) {
    if (on == showTimes_) return;
    showTimes_ = on;
    ForgetLayouts();
    ScheduleRefresh();
}

// ---- the operator's typing ----

void LogView::EraseSelection() {
    if (!HasSelection()) return;
    const LogPos from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    log_.Erase(from, to);
    anchor_ = cursor_ = from;
}

void LogView::InsertText(const std::string& bytes) {
    EraseSelection();
    const LogPos end = log_.Insert(cursor_, bytes);
    anchor_ = cursor_ = end;
    EnsureVisible(cursor_);
    RestartBlink();
}

void LogView::keyPressEvent(QKeyEvent* e) {
    const auto move = [&](LogPos to, bool select) {
        SetCursorPosition(to, select);
        EnsureVisible(cursor_);
    };
    const LogPos at = cursor_;
    const std::size_t len = log_.LineLength(at.line);
    const LogPos next = at.column < len ? LogPos{at.line, at.column + 1}
                        : at.line + 1 < log_.LineCount() ? LogPos{at.line + 1, 0} : at;
    const LogPos previous = at.column > 0 ? LogPos{at.line, at.column - 1}
                            : at.line > 0 ? LogPos{at.line - 1, log_.LineLength(at.line - 1)} : at;
    const auto page = static_cast<std::size_t>(VisibleRows());
    const std::size_t row = RowOf(at);
    struct Move {
        QKeySequence::StandardKey plain, extend;
        LogPos to;
    };
    const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, next},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, previous},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, RowPos(row + 1, XOf(at))},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine,
         row > 0 ? RowPos(row - 1, XOf(at)) : LogPos{0, 0}},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, RowPos(row + page, XOf(at))},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         RowPos(row > page ? row - page : 0, XOf(at))},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, {at.line, 0}},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, {at.line, len}},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, {0, 0}},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, log_.End()},
    };
    for (const Move& m : moves) {
        if (e->matches(m.plain) || e->matches(m.extend)) {
            move(m.to, e->matches(m.extend));
            return;
        }
    }
    if (e->matches(QKeySequence::Copy)) {
        Copy();
    } else if (e->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (e->matches(QKeySequence::Cut)) {
        Copy();
        EraseSelection();
    } else if (e->matches(QKeySequence::Paste)) {
        QString text = QApplication::clipboard()->text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        InsertText(app::ToWindows1252(text));
    } else if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
        if (!HasSelection()) anchor_ = e->key() == Qt::Key_Backspace ? previous : next;
        EraseSelection();
        EnsureVisible(cursor_);
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        InsertText("\n");
    } else if (!e->text().isEmpty() && e->text().at(0).isPrint() &&
               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        InsertText(app::ToWindows1252(e->text()));
    } else {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    viewport()->update();
}

// ---- mouse, menu, focus ----

void LogView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    SetCursorPosition(Hit(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
}

void LogView::mouseMoveEvent(QMouseEvent* e) {
    if (!selecting_ || !(e->buttons() & Qt::LeftButton)) return;
    QScrollBar* bar = verticalScrollBar();
    if (e->position().y() < 0) bar->setValue(bar->value() - 1);
    if (e->position().y() > viewport()->height()) bar->setValue(bar->value() + 1);
    SetCursorPosition(Hit(e->position().toPoint()), true);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit DoubleClicked();
}

std::unique_ptr<QMenu> LogView::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    QAction* copying = menu->addAction(QStringLiteral("Copiar"), this, &LogView::Copy);
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(HasSelection());
    menu->addAction(QStringLiteral("Selecionar tudo"), this, &LogView::SelectAll)->setShortcut(QKeySequence::SelectAll);
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(actions());
    }
    return menu;
}

void LogView::contextMenuEvent(QContextMenuEvent* event) { CreateContextMenu()->exec(event->globalPos()); }

void LogView::RestartBlink() {
    blinkOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void LogView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    blinkOn_ = false;
    viewport()->update();
}

void LogView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == refreshTimer_.timerId()) return Refresh();
    if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
    blinkOn_ = !blinkOn_;
    viewport()->update();
}

} // namespace orvalis::manager
