#include "windows/LogView.h"

#include "platform/Text1252.h"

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
const std::array<QString, 256>& glyphs() {
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            t[static_cast<std::size_t>(b)] = logText(std::string_view(&c, 1));
        }
        return t;
    }();
    return table;
}

const QString& glyph(char c) { return glyphs()[static_cast<unsigned char>(c)]; }

QString shownBytes(std::string_view bytes) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) shown += glyph(c);
    return shown;
}

// Characters shown for the first `column` bytes, and the byte a character
// belongs to.
int charOfColumn(std::string_view bytes, std::size_t column) {
    int n = 0;
    for (std::size_t i = 0; i < column && i < bytes.size(); ++i) n += static_cast<int>(glyph(bytes[i]).size());
    return n;
}

std::size_t columnOfChar(std::string_view bytes, int ch) {
    std::size_t i = 0;
    for (int n = 0; i < bytes.size(); ++i) {
        n += static_cast<int>(glyph(bytes[i]).size());
        if (n > ch) break;
    }
    return i;
}

QString timePrefix(std::int64_t ms) {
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

    int charOf(std::size_t column) const { return prefix + charOfColumn(bytes, column); }
    std::size_t columnOf(int ch) const { return ch <= prefix ? 0 : columnOfChar(bytes, ch - prefix); }

    int rows() const {
        int n = 0;
        for (const auto& s : segments) n += s->rows;
        return n;
    }
    qreal height() const {
        qreal h = 0;
        for (const auto& s : segments) h += s->height;
        return h;
    }
    Segment& ensure(std::size_t i) const {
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
        view->countRows(line, rows());
        return s;
    }
    // Row `r`, counted over all pieces: its piece's top and its text line.
    std::pair<qreal, QTextLine> row(int r) const {
        qreal y = 0;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (r < segments[i]->rows || i + 1 == segments.size()) {
                const Segment& s = ensure(i);
                return {y, s.layout.lineAt(std::clamp(r, 0, s.layout.lineCount() - 1))};
            }
            r -= segments[i]->rows;
            y += segments[i]->height;
        }
        return {0, QTextLine()};
    }
    qreal rowY(int r) const {
        const auto [y, line] = row(r);
        return y + line.y();
    }
    qreal rowHeight(int r) const { return row(r).second.height(); }
    // The piece that holds character `ch` (the last one for the end), laid
    // out, with the rows and the height of those before it.
    const Segment& pieceOf(int ch, int* rowsBefore = nullptr, qreal* top = nullptr) const {
        std::size_t i = 0;
        int before = 0;
        qreal y = 0;
        for (; i + 1 < segments.size() && ch >= segments[i + 1]->first; ++i) {
            before += segments[i]->rows;
            y += segments[i]->height;
        }
        if (rowsBefore) *rowsBefore = before;
        if (top) *top = y;
        return ensure(i);
    }
    int rowOfChar(int ch) const {
        int before = 0;
        const Segment& s = pieceOf(ch, &before);
        return before + std::max(0, s.layout.lineForTextPosition(ch - s.first).lineNumber());
    }
    qreal xOfChar(int ch) const {
        const Segment& s = pieceOf(ch);
        const QTextLine line = s.layout.lineForTextPosition(ch - s.first);
        return line.isValid() ? line.cursorToX(ch - s.first) : 0;
    }
    int charAt(int r, qreal x) const {
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (r < segments[i]->rows || i + 1 == segments.size()) {
                const Segment& s = ensure(i);
                return s.first + s.layout.lineAt(std::clamp(r, 0, s.layout.lineCount() - 1)).xToCursor(x);
            }
            r -= segments[i]->rows;
        }
        return 0;
    }
    // Draws the pieces that meet the rows from `top` to `bottom` of the view.
    void draw(QPainter* painter, QPointF at, const QList<QTextLayout::FormatRange>& ranges, qreal bottom) const {
        qreal y = at.y();
        for (std::size_t i = 0; i < segments.size() && y < bottom; ++i) {
            if (y + segments[i]->height <= 0) {
                y += segments[i]->height;
                continue;
            }
            const Segment& s = ensure(i);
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
    void drawCursor(QPainter* painter, QPointF at, int ch) const {
        qreal top = 0;
        const Segment& s = pieceOf(ch, nullptr, &top);
        s.layout.drawCursor(painter, at + QPointF(0, top), ch - s.first, 1);
    }
};

// ---- what a screen reader reads: the log's text as shown, without the
// entries' times, lines joined by LF ----

class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    LogView* view() const { return static_cast<LogView*>(widget()); }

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
    const std::vector<qint64>& starts() const {
        const TrafficLog& log = view()->log();
        if (version_ != log.version() || starts_.empty()) {
            starts_.assign(1, 0);
            for (std::size_t i = 0; i < log.lineCount(); ++i) {
                const std::string bytes = log.line(i);
                starts_.push_back(starts_.back() + charOfColumn(bytes, bytes.size()) + 1);
            }
            version_ = log.version();
        }
        return starts_;
    }
    LogPos posOf(int offset) const {
        const auto& s = starts();
        const auto it = std::upper_bound(s.begin(), s.end() - 1, qint64(offset));
        const auto line = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - s.begin() - 1));
        const std::string bytes = view()->log().line(line);
        return {line, columnOfChar(bytes, static_cast<int>(offset - s[line]))};
    }
    int offsetOf(LogPos at) const {
        const auto& s = starts();
        at.line = std::min(at.line, s.size() - 2);
        const std::string bytes = view()->log().line(at.line);
        return static_cast<int>(s[at.line] + charOfColumn(bytes, at.column));
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !view()->hasSelection()) return;
        const int a = offsetOf(view()->anchor_), b = offsetOf(view()->cursor_);
        *start = std::min(a, b);
        *end = std::max(a, b);
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { view()->setCursorPosition(view()->cursor_); }
    void setSelection(int, int start, int end) override {
        view()->setCursorPosition(posOf(start));
        view()->setCursorPosition(posOf(end), true);
    }
    int cursorPosition() const override { return offsetOf(view()->cursor_); }
    void setCursorPosition(int position) override { view()->setCursorPosition(posOf(position)); }
    QString text(int start, int end) const override {
        const auto& s = starts();
        const int count = characterCount();
        start = std::clamp(start, 0, count);
        end = std::clamp(end, start, count);
        QString out;
        const LogPos from = posOf(start);
        for (std::size_t line = from.line; line + 1 < s.size() && s[line] < end; ++line) {
            QString shown = shownBytes(view()->log().line(line)) + u'\n';
            const qint64 first = std::max<qint64>(start, s[line]) - s[line];
            const qint64 last = std::min<qint64>(end, s[line + 1]) - s[line];
            out += shown.mid(first, last - first);
        }
        return out;
    }
    // The last line has no LF after it.
    int characterCount() const override { return static_cast<int>(starts().back() - 1); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int start, int) override { view()->ensureVisible(posOf(start)); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    mutable std::vector<qint64> starts_;
    mutable std::uint64_t version_ = 0;
};

namespace {
QAccessibleInterface* accessibleLogView(const QString&, QObject* object) {
    if (auto* view = qobject_cast<LogView*>(object)) return new LogViewAccessible(view);
    return nullptr;
}
} // namespace

// ---- the view ----

LogView::LogView(TrafficLog& log, QWidget* parent) : QAbstractScrollArea(parent), log_(log) {
    static const bool installed = (QAccessible::installFactory(accessibleLogView), true);
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log_.onAppend = [this](std::size_t entry) { appended(entry); };
    log_.onChange = [this] { changed(); };
    linesKnown_ = log_.lineCount();
    measureRows();
    scheduleRefresh();
}

LogView::~LogView() {
    log_.onAppend = nullptr;
    log_.onChange = nullptr;
}

void LogView::appended(std::size_t) {
    // The old last line changes only when it was the empty log's one line.
    layouts_.erase(linesKnown_ - 1);
    linesKnown_ = log_.lineCount();
    scheduleRefresh();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
}

void LogView::changed() {
    following_ = following_ || log_.empty();
    forgetLayouts();
    linesKnown_ = log_.lineCount();
    auto clamp = [this](LogPos p) {
        p.line = std::min(p.line, log_.lineCount() - 1);
        p.column = std::min(p.column, log_.lineLength(p.line));
        return p;
    };
    anchor_ = clamp(anchor_);
    cursor_ = clamp(cursor_);
    scheduleRefresh();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
}

void LogView::scheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    // At most one refresh (scroll bar and the rows in sight) per frame, the
    // first at once: while entries pour in, the view is painted some sixty
    // times a second however many arrive.
    const qint64 since = sinceRefresh_.isValid() ? sinceRefresh_.elapsed() : kFrameMs;
    refreshTimer_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)), this);
}

void LogView::refresh() {
    refreshPending_ = false;
    refreshTimer_.stop();
    sinceRefresh_.start();
    QScrollBar* bar = verticalScrollBar();
    const bool follow = following_;
    const std::size_t top = maximumTopRow();
    bar->setRange(0, static_cast<int>(std::min<std::size_t>(top, INT_MAX)));
    bar->setPageStep(std::max(1, visibleRows()));
    extraShown_ = extraTotal_;
    if (follow) bar->setValue(bar->maximum());
    following_ = follow;
    viewport()->update();
}

void LogView::measureRows() {
    QTextLayout probe(QStringLiteral("X"), font());
    probe.beginLayout();
    const QTextLine row = probe.createLine();
    probe.endLayout();
    rowHeight_ = row.isValid() ? row.height() : 13;
}

void LogView::forgetLayouts() {
    layouts_.clear();
    extraRows_.clear();
    extraTotal_ = 0;
}

const LogView::Laid& LogView::laid(std::size_t line) const {
    if (auto it = layouts_.find(line); it != layouts_.end()) return *it->second;
    if (layouts_.size() >= kLayoutsKept) layouts_.clear();
    auto l = std::make_unique<Laid>();
    l->bytes = log_.line(line);
    QString prefix;
    if (showTimes_) {
        const std::size_t entry = log_.entryOfLine(line);
        if (entry != TrafficLog::npos) prefix = timePrefix(log_.entryTime(entry));
    }
    l->prefix = static_cast<int>(prefix.size());
    l->text = prefix + shownBytes(l->bytes);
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
    if (l->segments.size() == 1) l->ensure(0);
    countRows(line, l->rows());
    return *layouts_.emplace(line, std::move(l)).first->second;
}

void LogView::countRows(std::size_t line, int rows) const {
    auto it = extraRows_.find(line);
    const int before = it == extraRows_.end() ? 0 : it->second;
    extraTotal_ = extraTotal_ + static_cast<std::size_t>(rows - 1) - static_cast<std::size_t>(before);
    if (rows > 1)
        extraRows_[line] = rows - 1;
    else if (it != extraRows_.end())
        extraRows_.erase(it);
}

std::size_t LogView::rowOfLine(std::size_t line) const {
    std::size_t row = line;
    for (auto it = extraRows_.begin(); it != extraRows_.end() && it->first < line; ++it)
        row += static_cast<std::size_t>(it->second);
    return row;
}

std::pair<std::size_t, int> LogView::lineOfRow(std::size_t row) const {
    std::size_t extra = 0;
    for (const auto& [line, rows] : extraRows_) {
        const std::size_t start = line + extra;
        if (start > row) break;
        if (row <= start + static_cast<std::size_t>(rows)) return {line, static_cast<int>(row - start)};
        extra += static_cast<std::size_t>(rows);
    }
    return {std::min(row - extra, log_.lineCount() - 1), 0};
}

std::size_t LogView::totalRows() const { return log_.lineCount() + extraTotal_; }

int LogView::visibleRows() const { return std::max(1, static_cast<int>(viewport()->height() / rowHeight_)); }

qreal LogView::topOf(std::size_t row) const { return row == 0 ? kMargin : 0; }

std::size_t LogView::maximumTopRow() const {
    // How many of the last rows fit, laid out as they are, above the margin
    // under the last line.
    const qreal room = viewport()->height() - kMargin;
    qreal used = 0;
    std::size_t fit = 0;
    for (std::size_t line = log_.lineCount(); line-- > 0;) {
        const Laid& l = laid(line);
        bool full = false;
        for (int r = l.rows(); r-- > 0;) {
            const qreal h = l.rowHeight(r);
            if (used + h > room) {
                full = true;
                break;
            }
            used += h;
            ++fit;
        }
        if (full) break;
    }
    const std::size_t total = totalRows();
    return total > fit ? total - std::max<std::size_t>(fit, 1) : 0;
}

std::size_t LogView::firstVisibleLine() const {
    return lineOfRow(static_cast<std::size_t>(verticalScrollBar()->value())).first;
}

bool LogView::atEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

std::size_t LogView::rowOf(LogPos at) const {
    const Laid& l = laid(at.line);
    return rowOfLine(at.line) + static_cast<std::size_t>(l.rowOfChar(l.charOf(at.column)));
}

qreal LogView::xOf(LogPos at) const {
    const Laid& l = laid(at.line);
    return l.xOfChar(l.charOf(at.column));
}

LogPos LogView::rowPos(std::size_t row, qreal x) const {
    const auto [line, r] = lineOfRow(std::min(row, totalRows() - 1));
    const Laid& l = laid(line);
    return {line, l.columnOf(l.charAt(std::min(r, l.rows() - 1), x))};
}

LogPos LogView::hit(QPoint point) const {
    const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
    auto [line, r] = lineOfRow(top);
    qreal y = topOf(top) - laid(line).rowY(r);
    if (point.y() < topOf(top)) return rowPos(top, point.x() - kMargin);
    for (;; ++line) {
        const Laid& l = laid(line);
        if (point.y() < y + l.height() || line + 1 >= log_.lineCount()) {
            for (int k = 0; k < l.rows(); ++k)
                if (point.y() < y + l.rowY(k) + l.rowHeight(k) || k + 1 == l.rows())
                    return {line, l.columnOf(l.charAt(k, point.x() - kMargin))};
        }
        y += l.height();
    }
}

void LogView::ensureVisible(LogPos at) {
    QScrollBar* bar = verticalScrollBar();
    if (refreshPending_) refresh();
    const auto row = static_cast<int>(rowOf(at));
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + visibleRows())
        bar->setValue(row - visibleRows() + 1);
}

void LogView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().text().color());
    const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
    auto [line, r] = lineOfRow(top);
    const LogPos from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    qreal y = topOf(top) - laid(line).rowY(r);
    const qreal bottom = viewport()->height();
    for (; line < log_.lineCount() && y < bottom; ++line) {
        const Laid& l = laid(line);
        QList<QTextLayout::FormatRange> ranges;
        if (from != to && line >= from.line && line <= to.line) {
            const int a = line == from.line ? l.charOf(from.column) : l.prefix;
            const int b = line == to.line ? l.charOf(to.column) : static_cast<int>(l.text.size());
            if (b > a) ranges.push_back({a, b - a, selected});
        }
        const QPointF at(kMargin, y);
        l.draw(&painter, at, ranges, bottom);
        if (line == cursor_.line && blinkOn_ && hasFocus()) l.drawCursor(&painter, at, l.charOf(cursor_.column));
        if (line + 1 == log_.lineCount()) entriesShown_ = log_.entryCount();
        y += l.height();
    }
    // Lines laid out for the first time may wrap: the scroll bar counts their rows.
    if (extraTotal_ != extraShown_) {
        extraShown_ = extraTotal_;
        scheduleRefresh();
    }
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    forgetLayouts();
    scheduleRefresh();
}

void LogView::scrollContentsBy(int, int) {
    // Scrolled by the operator (or by a range that shrank): follow the end
    // again once there.
    following_ = atEnd();
    viewport()->update();
}

bool LogView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
        measureRows();
        forgetLayouts();
        scheduleRefresh();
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

void LogView::setCursorPosition(LogPos at, bool select) {
    at.line = std::min(at.line, log_.lineCount() - 1);
    at.column = std::min(at.column, log_.lineLength(at.line));
    cursor_ = at;
    if (!select) anchor_ = at;
    restartBlink();
    viewport()->update();
}

void LogView::selectAll() {
    anchor_ = {0, 0};
    cursor_ = log_.end();
    viewport()->update();
}

QString LogView::selectedText() const {
    const LogPos from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    QString out;
    for (std::size_t line = from.line; line <= to.line && from != to; ++line) {
        const std::string bytes = log_.line(line);
        const std::size_t a = line == from.line ? from.column : 0;
        const std::size_t b = line == to.line ? to.column : bytes.size();
        out += shownBytes(std::string_view(bytes).substr(a, b - a));
        if (line != to.line) out += u'\n';
    }
    return out;
}

void LogView::copy() const {
    if (hasSelection()) QApplication::clipboard()->setText(selectedText());
}

QString LogView::shownLine(std::size_t line, int* prefixLength) const {
    QString prefix;
    if (showTimes_) {
        const std::size_t entry = log_.entryOfLine(line);
        if (entry != TrafficLog::npos) prefix = timePrefix(log_.entryTime(entry));
    }
    if (prefixLength) *prefixLength = static_cast<int>(prefix.size());
    return prefix + shownBytes(log_.line(line));
}

QString LogView::shownText() const {
    QString out;
    for (std::size_t i = 0; i < log_.lineCount(); ++i) {
        if (i) out += u'\n';
        out += shownLine(i);
    }
    return out;
}

bool LogView::find(const QString& text) {
    if (text.isEmpty()) return false;
    const LogPos start = std::max(anchor_, cursor_);
    const std::size_t n = log_.lineCount();
    for (std::size_t k = 0; k <= n; ++k) {
        const std::size_t line = (start.line + k) % n;
        const std::string bytes = log_.line(line);
        const QString shown = shownBytes(bytes);
        const int from = k == 0 ? charOfColumn(bytes, start.column) : 0;
        const qsizetype at = shown.indexOf(text, from, Qt::CaseInsensitive);
        if (at < 0 || (k == n && at >= charOfColumn(bytes, start.column))) continue;
        anchor_ = {line, columnOfChar(bytes, static_cast<int>(at))};
        cursor_ = {line, columnOfChar(bytes, static_cast<int>(at + text.size()) - 1) + 1};
        ensureVisible(cursor_);
        viewport()->update();
        return true;
    }
    return false;
}

void LogView::setShowTimes(bool on) {
    if (on == showTimes_) return;
    showTimes_ = on;
    forgetLayouts();
    scheduleRefresh();
}

// ---- the operator's typing ----

void LogView::eraseSelection() {
    if (!hasSelection()) return;
    const LogPos from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    log_.erase(from, to);
    anchor_ = cursor_ = from;
}

void LogView::insertText(const std::string& bytes) {
    eraseSelection();
    const LogPos end = log_.insert(cursor_, bytes);
    anchor_ = cursor_ = end;
    ensureVisible(cursor_);
    restartBlink();
}

void LogView::keyPressEvent(QKeyEvent* e) {
    const auto move = [&](LogPos to, bool select) {
        setCursorPosition(to, select);
        ensureVisible(cursor_);
    };
    const LogPos at = cursor_;
    const std::size_t len = log_.lineLength(at.line);
    const LogPos next = at.column < len ? LogPos{at.line, at.column + 1}
                        : at.line + 1 < log_.lineCount() ? LogPos{at.line + 1, 0} : at;
    const LogPos previous = at.column > 0 ? LogPos{at.line, at.column - 1}
                            : at.line > 0 ? LogPos{at.line - 1, log_.lineLength(at.line - 1)} : at;
    const auto page = static_cast<std::size_t>(visibleRows());
    const std::size_t row = rowOf(at);
    struct Move {
        QKeySequence::StandardKey plain, extend;
        LogPos to;
    };
    const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, next},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, previous},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, rowPos(row + 1, xOf(at))},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine,
         row > 0 ? rowPos(row - 1, xOf(at)) : LogPos{0, 0}},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, rowPos(row + page, xOf(at))},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         rowPos(row > page ? row - page : 0, xOf(at))},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, {at.line, 0}},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, {at.line, len}},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, {0, 0}},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, log_.end()},
    };
    for (const Move& m : moves) {
        if (e->matches(m.plain) || e->matches(m.extend)) {
            move(m.to, e->matches(m.extend));
            return;
        }
    }
    if (e->matches(QKeySequence::Copy)) {
        copy();
    } else if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (e->matches(QKeySequence::Cut)) {
        copy();
        eraseSelection();
    } else if (e->matches(QKeySequence::Paste)) {
        QString text = QApplication::clipboard()->text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        insertText(toWindows1252(text));
    } else if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
        if (!hasSelection()) anchor_ = e->key() == Qt::Key_Backspace ? previous : next;
        eraseSelection();
        ensureVisible(cursor_);
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        insertText("\n");
    } else if (!e->text().isEmpty() && e->text().at(0).isPrint() &&
               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        insertText(toWindows1252(e->text()));
    } else {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    viewport()->update();
}

// ---- mouse, menu, focus ----

void LogView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setCursorPosition(hit(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
}

void LogView::mouseMoveEvent(QMouseEvent* e) {
    if (!selecting_ || !(e->buttons() & Qt::LeftButton)) return;
    QScrollBar* bar = verticalScrollBar();
    if (e->position().y() < 0) bar->setValue(bar->value() - 1);
    if (e->position().y() > viewport()->height()) bar->setValue(bar->value() + 1);
    setCursorPosition(hit(e->position().toPoint()), true);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

std::unique_ptr<QMenu> LogView::createContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    QAction* copying = menu->addAction(QStringLiteral("Copiar"), this, &LogView::copy);
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(hasSelection());
    menu->addAction(QStringLiteral("Selecionar tudo"), this, &LogView::selectAll)->setShortcut(QKeySequence::SelectAll);
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(actions());
    }
    return menu;
}

void LogView::contextMenuEvent(QContextMenuEvent* event) { createContextMenu()->exec(event->globalPos()); }

void LogView::restartBlink() {
    blinkOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void LogView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    blinkOn_ = false;
    viewport()->update();
}

void LogView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == refreshTimer_.timerId()) return refresh();
    if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
    blinkOn_ = !blinkOn_;
    viewport()->update();
}

} // namespace orvalis::manager
