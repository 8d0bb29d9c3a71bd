/*
 * Shows a TrafficLog in a scroll area, reading each line's bytes from the log when it paints,
 * measures or copies. The log's callbacks drop stale layouts and start a timer; Refresh then sets
 * the scroll bar's range and asks for a repaint, which lays out the lines in sight through
 * LayoutOf. Positions are a line and a byte column, while painting and hit testing work in shown
 * characters and wrapped rows, so conversions go through the line's layout. anchor_ and cursor_
 * bound the selection and must stay inside the log. Typing changes the log itself, and the view
 * follows through the same callbacks.
 */
#include "windows/LogView.h"

#include "qtcore/QStringCodePage.h"
#include "platform/LogText.h"
#include "windows/LineLayout.h"
#include "windows/LogViewAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace orvalis::manager {

namespace {

// The margin left and right of the text, and above the first line, as a
// plain text edit's document has it. Scrolled down, the first row on screen
// starts at the top.
constexpr qreal kMargin = 4;
// The shortest time between two refreshes of the view.
constexpr qint64 kFrameMs = 15;
// Lines laid out and kept at most; beyond that the cache starts afresh.
constexpr std::size_t kLayoutsKept = 512;

// An entry's time in front of its first line: always kTimePrefixLength characters.
constexpr int kTimePrefixLength = 13;
// "HH:mm:ss.zzz" gives 12 characters and the space one more, as in "09:05:07.042 ". PrefixLength
// answers with kTimePrefixLength without building this string, so a change of format must change
// that constant too.
QString TimePrefix(std::int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss.zzz "));
}

}  // namespace

// ---- the view ----

LogView::LogView(TrafficLog& log, QWidget* parent) : QAbstractScrollArea(parent), log_(log) {
    // A static's initializer runs once, so the factory is installed with the first view and not
    // again for later ones; the comma expression only gives it a value.
    static const bool installed = (QAccessible::installFactory(AccessibleLogView), true);
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    // A bar that came and went would change the viewport's width and so wrap every line anew.
    // Lines wrap at that width, so nothing needs a horizontal bar.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both callbacks capture this view, and the destructor clears them. The log is held by
    // reference and must outlive the view.
    log_.onAppend = [this](std::size_t entry) { Appended(entry); };
    log_.onChange = [this] { Changed(); };
    linesKnown_ = log_.LineCount();
    linesDropped_ = log_.LinesDropped();
    MeasureRows();
    ScheduleRefresh();
}

// The log can go on changing after the view is gone, so it must not keep callbacks into it.
LogView::~LogView() {
    log_.onAppend = nullptr;
    log_.onChange = nullptr;
}

void LogView::Appended(std::size_t entry) {
    // The old last line changes only when it was the empty log's one line.
    const bool tookEmptyLine = log_.EntryOfLine(linesKnown_ - 1) == entry;
    const std::size_t firstLine = tookEmptyLine ? linesKnown_ - 1 : linesKnown_;
    layouts_.erase(linesKnown_ - 1);
    linesKnown_ = log_.LineCount();
    ScheduleRefresh();
    if (AccessibilityListening()) AnnounceAppend(this, entry, firstLine, tookEmptyLine);
}

// Handles every change that is not a plain append. Line numbers may have shifted, so all layouts
// go, and the positions are moved and then clamped before anything reads them. A log that became
// empty is followed at its end again.
void LogView::Changed() {
    following_ = following_ || log_.Empty();
    ForgetLayouts();
    linesKnown_ = log_.LineCount();
    // Lines that left the log's start take the cursor, the selection and
    // the rows in sight up with the text they stood on.
    if (const std::uint64_t gone = log_.LinesDropped() - linesDropped_; gone > 0) {
        linesDropped_ = log_.LinesDropped();
        auto up = [gone](LogPos p) { return p.line >= gone ? LogPos{p.line - gone, p.column} : LogPos{}; };
        anchor_ = up(anchor_);
        cursor_ = up(cursor_);
        if (!following_) {
            QScrollBar* bar = verticalScrollBar();
            // The subtraction is signed because the result can fall below zero: from value 2 with
            // 5 lines gone it gives -3, which becomes 0.
            bar->setValue(static_cast<int>(std::max<std::int64_t>(0, std::int64_t(bar->value()) - std::int64_t(gone))));
        }
    }
    // The line is limited first, since the column's limit is the length of the line finally
    // chosen. This relies on the log having at least one line, even when empty.
    auto clamp = [this](LogPos p) {
        p.line = std::min(p.line, log_.LineCount() - 1);
        p.column = std::min(p.column, log_.LineLength(p.line));
        return p;
    };
    anchor_ = clamp(anchor_);
    cursor_ = clamp(cursor_);
    ScheduleRefresh();
    if (AccessibilityListening()) AnnounceChange(this, editing_);
}

void LogView::ScheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    // At most one refresh (scroll bar and the rows in sight) per frame, the
    // first at once: while entries pour in, the view is painted some sixty
    // times a second however many arrive.
    const qint64 since = sinceRefresh_.isValid() ? sinceRefresh_.elapsed() : kFrameMs;
    // A refresh 4 ms ago leaves 11 ms to wait; one 40 ms ago, or none yet, gives 0, which still
    // goes through the event loop, so several changes in one turn share one refresh.
    refreshTimer_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)), this);
}

// Runs from the timer, or directly from EnsureVisible when a refresh is pending. The timer repeats
// by nature and has to be stopped here in both cases.
void LogView::Refresh() {
    refreshPending_ = false;
    refreshTimer_.stop();
    sinceRefresh_.start();
    QScrollBar* bar = verticalScrollBar();
    // Changing the bar's range or value can call scrollContentsBy, which rewrites following_. The
    // copy keeps the state from before, and it is put back once the bar is set.
    const bool follow = following_;
    const std::size_t top = MaximumTopRow();
    bar->setRange(0, static_cast<int>(std::min<std::size_t>(top, INT_MAX)));
    bar->setPageStep(std::max(1, VisibleRows()));
    // Read after MaximumTopRow, which may lay out the last lines and so change the count of extra
    // rows.
    extraShown_ = rows_.Extra();
    if (follow) bar->setValue(bar->maximum());
    following_ = follow;
    viewport()->update();
}

// One laid out character gives the height of a row in the current font. The fallback keeps the
// height above zero, as VisibleRows divides by it.
void LogView::MeasureRows() {
    QTextLayout probe(QStringLiteral("X"), font());
    probe.beginLayout();
    const QTextLine row = probe.createLine();
    probe.endLayout();
    rowHeight_ = row.isValid() ? row.height() : 13;
}

// Needed whenever width, font, time prefix or line numbering changes. Layouts and row counts go
// together, or the counts would describe wraps that no longer exist.
void LogView::ForgetLayouts() {
    layouts_.clear();
    rows_.Clear();
}

// A layout costs some kilobytes: the lines that scrolled by keep none. The
// last screenful keeps its own, as the scroll bar's range is measured on it.
void LogView::KeepLayoutsInSight(std::size_t from, std::size_t to) const {
    const std::size_t lines = log_.LineCount();
    const std::size_t lastScreen = lines - std::min<std::size_t>(lines, static_cast<std::size_t>(VisibleRows()) + 1);
    std::erase_if(layouts_,
                  [&](const auto& kept) { return (kept.first < from || kept.first >= to) && kept.first < lastScreen; });
}

// Fills the cache on demand although const, as layouts_ and rows_ are mutable. The call may empty
// the whole cache first, so a reference from an earlier call must not be used after asking for
// another line.
const LineLayout& LogView::LayoutOf(std::size_t line) const {
    if (auto it = layouts_.find(line); it != layouts_.end()) return *it->second;
    if (layouts_.size() >= kLayoutsKept) layouts_.clear();
    auto l = std::make_unique<LineLayout>();
    l->bytes = log_.LineAt(line);
    QString prefix;
    if (showTimes_) {
        const std::size_t entry = log_.EntryOfLine(line);
        if (entry != TrafficLog::npos) prefix = TimePrefix(log_.EntryTime(entry));
    }
    // The time is part of the laid out text but not of the log's bytes; its length is kept so that
    // the two can be told apart.
    l->prefix = static_cast<int>(prefix.size());
    l->text = prefix + ShownBytes(l->bytes);
    l->font = font();
    l->rows = &rows_;
    l->line = line;
    l->width = std::max<qreal>(1, viewport()->width() - 2 * kMargin);
    // Until laid out, a piece takes as many rows as its characters of
    // average width would fill.
    const qreal average = std::max<qreal>(1, QFontMetricsF(font()).averageCharWidth());
    l->Cut(average, rowHeight_);
    rows_.Count(line, l->Rows());
    return *layouts_.emplace(line, std::move(l)).first->second;
}

std::size_t LogView::RowOfLine(std::size_t line) const { return rows_.RowOfLine(line); }

std::pair<std::size_t, int> LogView::LineOfRow(std::size_t row) const { return rows_.LineOfRow(row, log_.LineCount()); }

// Each line counts once and Extra() adds the rows beyond that: 100 lines, one of them wrapped into
// three rows, make 102.
std::size_t LogView::TotalRows() const { return log_.LineCount() + rows_.Extra(); }

int LogView::VisibleRows() const { return std::max(1, static_cast<int>(viewport()->height() / rowHeight_)); }

qreal LogView::TopOf(std::size_t row) const { return row == 0 ? kMargin : 0; }

// Adds up row heights from the log's end until the next one no longer fits. In a viewport 100 high
// with rows of 13, the room is 96, so 7 rows fit (91) and a log of 50 rows gets 43 as its highest
// top row.
std::size_t LogView::MaximumTopRow() const {
    // How many of the last rows fit, laid out as they are, above the margin
    // under the last line.
    const qreal room = viewport()->height() - kMargin;
    qreal used = 0;
    std::size_t fit = 0;
    for (std::size_t line = log_.LineCount(); line-- > 0;) {
        const LineLayout& l = LayoutOf(line);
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
    // Read after the loop, because laying out lines there can add rows. If not even one row fits,
    // the last row still becomes the top; if all fit, the result is 0.
    const std::size_t total = TotalRows();
    return total > fit ? total - std::max<std::size_t>(fit, 1) : 0;
}

std::size_t LogView::FirstVisibleLine() const {
    return LineOfRow(static_cast<std::size_t>(verticalScrollBar()->value())).first;
}

bool LogView::AtEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

std::size_t LogView::RowOf(LogPos at) const {
    const LineLayout& l = LayoutOf(at.line);
    return RowOfLine(at.line) + static_cast<std::size_t>(l.RowOfChar(l.CharOf(at.column)));
}

qreal LogView::XOf(LogPos at) const {
    const LineLayout& l = LayoutOf(at.line);
    return l.XOfChar(l.CharOf(at.column));
}

// A row past the end becomes the last one, so callers may add a page without checking. The row
// inside the line is limited again, since laying the line out can change how many rows it has.
// Here x counts from the text's left edge, without the margin.
LogPos LogView::RowPos(std::size_t row, qreal x) const {
    const auto [line, r] = LineOfRow(std::min(row, TotalRows() - 1));
    const LineLayout& l = LayoutOf(line);
    return {line, l.ColumnOf(l.CharAt(std::min(r, l.Rows() - 1), x))};
}

LogPos LogView::Hit(QPoint point) const {
    const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
    auto [line, r] = LineOfRow(top);
    // The top row may lie inside a wrapped line, whose start is then above the viewport: if two
    // rows of 13 are scrolled off, y begins at -26.
    qreal y = TopOf(top) - LayoutOf(line).RowY(r);
    if (point.y() < TopOf(top)) return RowPos(top, point.x() - kMargin);
    // The last line takes any point below it, and its last row any point below that row, so the
    // loop ends with a position wherever the mouse is.
    for (;; ++line) {
        const LineLayout& l = LayoutOf(line);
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
    // The pending refresh may widen the bar's range; without it, setValue would be held to the old
    // maximum and text just inserted at the end could stay out of sight.
    if (refreshPending_) Refresh();
    // A row below the view becomes its last one: with 30 visible rows, row 45 sets the bar to 16,
    // which shows rows 16 to 45.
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
    const std::size_t firstPainted = line;
    for (; line < log_.LineCount() && y < bottom; ++line) {
        const LineLayout& l = LayoutOf(line);
        QList<QTextLayout::FormatRange> ranges;
        if (from != to && line >= from.line && line <= to.line) {
            // Lines after the selection's first start at the prefix's length, so the time in front
            // is not highlighted; SelectedText leaves it out as well.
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
    // After the loop, line is one past the last line painted, which is the open end
    // KeepLayoutsInSight expects.
    KeepLayoutsInSight(firstPainted, line);
    // Lines laid out for the first time may wrap: the scroll bar counts their rows.
    if (rows_.Extra() != extraShown_) {
        // Noted before the refresh is scheduled, so that the next paint schedules another only if
        // the count has changed again.
        extraShown_ = rows_.Extra();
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
        // Accepting the override makes Qt deliver the key as an ordinary press, which
        // keyPressEvent handles. Characters with Ctrl or Alt are left out, so shortcuts such as
        // the menu's find key still work.
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll || key == QKeySequence::Paste ||
            key == QKeySequence::Cut ||
            (!key->text().isEmpty() && key->text().at(0).isPrint() &&
             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
            event->accept();
            return true;
        }
        break;
    }
    default: break;
    }
    return QAbstractScrollArea::event(event);
}

// ---- cursor, selection, clipboard ----

void LogView::SetCursorPosition(LogPos at, bool select) {
    at.line = std::min(at.line, log_.LineCount() - 1);
    at.column = std::min(at.column, log_.LineLength(at.line));
    cursor_ = at;
    // Leaving the anchor where it is makes the selection grow or shrink; moving it along empties
    // the selection.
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

// Works from the log alone, without layouts, so saving or reading the whole text does not disturb
// the cache of lines in sight.
QString LogView::ShownLine(std::size_t line, int* prefixLength) const {
    const std::size_t entry = showTimes_ ? log_.EntryOfLine(line) : TrafficLog::npos;
    const QString prefix = entry != TrafficLog::npos ? TimeShown(entry) : QString();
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
    // Starting from the later end of the selection lets a repeated search move past the match it
    // has just selected.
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
        // The end is the last matched character's byte plus one, not the byte of the character
        // after the match, as several characters can stand for one byte.
        cursor_ = {line, ColumnOfChar(bytes, static_cast<int>(at + text.size()) - 1) + 1};
        EnsureVisible(cursor_);
        viewport()->update();
        return true;
    }
    return false;
}

// The prefix takes room in the line and can change its wraps, so every layout goes. Cursor and
// selection need no change, as their columns do not count the prefix.
void LogView::SetShowTimes(bool on) {
    if (on == showTimes_) return;
    showTimes_ = on;
    ForgetLayouts();
    ScheduleRefresh();
    if (AccessibilityListening()) AnnounceTimes(this);
}

QString LogView::TimeShown(std::size_t entry) const {
    return showTimes_ ? TimePrefix(log_.EntryTime(entry)) : QString();
}

int LogView::PrefixLength(std::size_t line) const {
    return showTimes_ && log_.EntryOfLine(line) != TrafficLog::npos ? kTimePrefixLength : 0;
}

// ---- the operator's typing ----

void LogView::EraseSelection() {
    if (!HasSelection()) return;
    const LogPos from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
    // Taken before the erase, while the bytes are still in the log, and only when someone listens,
    // as a selection can be large.
    const QString erased = AccessibilityListening() ? SelectedText() : QString();
    {
        // Changed passes this flag to AnnounceChange. The rollback resets it at the end of the
        // block, before the view makes its own announcement.
        const QScopedValueRollback<bool> editing(editing_, true);
        log_.Erase(from, to);
    }
    anchor_ = cursor_ = from;
    if (AccessibilityListening()) AnnounceRemoval(this, from, erased);
}

void LogView::InsertText(const std::string& bytes) {
    // Typed or pasted text replaces the selection, even when bytes is empty. The insert position
    // is read afterwards, since erasing moves the cursor.
    EraseSelection();
    const LogPos at = cursor_;
    LogPos end;
    {
        const QScopedValueRollback<bool> editing(editing_, true);
        end = log_.Insert(at, bytes);
    }
    anchor_ = cursor_ = end;
    if (!bytes.empty() && AccessibilityListening()) AnnounceInsert(this, at, ShownBytes(bytes));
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
    // Left and right step by one byte and cross line ends: from column 5 of a line of length 5,
    // next is column 0 of the line below. At either end of the log the position stays.
    const LogPos next = at.column < len                  ? LogPos{at.line, at.column + 1}
                        : at.line + 1 < log_.LineCount() ? LogPos{at.line + 1, 0}
                                                         : at;
    const LogPos previous = at.column > 0 ? LogPos{at.line, at.column - 1}
                            : at.line > 0 ? LogPos{at.line - 1, log_.LineLength(at.line - 1)}
                                          : at;
    const auto page = static_cast<std::size_t>(VisibleRows());
    const std::size_t row = RowOf(at);
    struct Move {
        QKeySequence::StandardKey plain, extend;
        LogPos to;
    };
    // All targets are worked out before the key is known, so each must be valid for any cursor.
    // Rows are unsigned, hence the checks before subtracting: a page of 30 up from row 12 gives
    // row 0. Start and end of line mean the log's line, not the wrapped row.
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
        // The pair must be replaced first; otherwise CR and LF would each become a line break and
        // every pasted line would be followed by an empty one.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        InsertText(app::ToWindows1252(text));
    } else if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
        // With nothing selected, the anchor is set one step away and that step is erased as a
        // selection. At column 0 Backspace thus removes the line break, and at the log's start it
        // selects and erases nothing.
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
    // Other buttons leave the selection alone, so a right click can open the menu on it.
    if (e->button() != Qt::LeftButton) return;
    SetCursorPosition(Hit(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
}

void LogView::mouseMoveEvent(QMouseEvent* e) {
    if (!selecting_ || !(e->buttons() & Qt::LeftButton)) return;
    QScrollBar* bar = verticalScrollBar();
    // Scrolls one row for each move outside the viewport, before Hit is asked, so that the
    // selection reaches the row just brought into sight.
    if (e->position().y() < 0) bar->setValue(bar->value() - 1);
    if (e->position().y() > viewport()->height()) bar->setValue(bar->value() + 1);
    SetCursorPosition(Hit(e->position().toPoint()), true);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit DoubleClicked();
}

QMenu* LogView::ContextMenu() {
    if (!menu_) {
        menu_ = new QMenu(this);
        copy_ = new QAction(QStringLiteral("Copiar"), menu_);
        copy_->setShortcut(QKeySequence::Copy);
        connect(copy_, &QAction::triggered, this, &LogView::Copy);
        selectAll_ = new QAction(QStringLiteral("Selecionar tudo"), menu_);
        selectAll_->setShortcut(QKeySequence::SelectAll);
        connect(selectAll_, &QAction::triggered, this, &LogView::SelectAll);
        separator_ = new QAction(menu_);
        separator_->setSeparator(true);
        // An item chosen closes the menu, when assistive technology chose it too.
        connect(menu_, &QMenu::triggered, menu_, &QMenu::close);
    }
    // Updated at every opening, because the menu is kept while the selection changes.
    copy_->setEnabled(HasSelection());
    QList<QAction*> items{copy_, selectAll_};
    if (!actions().isEmpty()) items << separator_ << actions();
    if (menu_->actions() != items) {
        // QMenu::clear would delete the actions the menu owns, and copy_, selectAll_ and
        // separator_ would dangle; removeAction only takes them off.
        for (QAction* a : menu_->actions()) menu_->removeAction(a);
        menu_->addActions(items);
    }
    return menu_;
}

void LogView::contextMenuEvent(QContextMenuEvent* event) { ContextMenu()->exec(event->globalPos()); }

void LogView::PopUpContextMenu() {
    EnsureVisible(cursor_);
    // Counted from the top of the view, and one row further so that the menu opens below the
    // cursor: row 5 with the bar at 2 and rows of 13 gives 4 + 4 * 13 = 56.
    const auto row = static_cast<qreal>(RowOf(cursor_)) - verticalScrollBar()->value();
    const QPoint at(static_cast<int>(kMargin + XOf(cursor_)), static_cast<int>(TopOf(0) + (row + 1) * rowHeight_));
    ContextMenu()->popup(viewport()->mapToGlobal(at));
}

// Starts with the cursor visible, so it does not vanish while it is being moved. The flash time
// covers a whole cycle, so 1000 ms toggles every 500; at zero or less the cursor stays steady.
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
    // Both timers arrive here and are told apart by id; the rest belong to the base class.
    if (event->timerId() == refreshTimer_.timerId()) return Refresh();
    if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
    blinkOn_ = !blinkOn_;
    viewport()->update();
}

}  // namespace orvalis::manager
