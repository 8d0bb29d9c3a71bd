// The traffic log's view mmo1: shows a TrafficLog and lets the operator
// select, copy and type into it. It keeps no copy of the text: it lays out
// and paints only the lines in sight, from the log itself, so appending to a
// log of any size costs the same.
//
// What it shows is the log's rendering (LogText): control bytes as their
// pictures, the bytes 1252 leaves undefined as "<81>" and so on. Long lines
// wrap at the view's width. The vertical scroll bar counts rows; a line that
// has never been laid out counts as one row until it is. While the view shows
// the last row it follows the end as entries arrive.
#pragma once

#include "core/LogRows.h"
#include "core/TrafficLog.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>

#include <memory>
#include <unordered_map>

class QAction;
class QMenu;

namespace orvalis::manager {

struct LineLayout;

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(TrafficLog& log, QWidget* parent = nullptr);
    ~LogView() override;

    TrafficLog& Log() const { return log_; }

    // The text as shown, lines joined by LF (with the entries' times while
    // they are shown).
    QString ShownText() const;
    // One line as shown, and its time prefix's length in characters.
    QString ShownLine(std::size_t line, int* prefixLength = nullptr) const;
    // The time shown in front of an entry's first line ("" while no times
    // are shown).
    QString TimeShown(std::size_t entry) const;
    // The length in characters of the time shown in front of a line (0
    // while no times are shown, and for lines that start no entry).
    int PrefixLength(std::size_t line) const;
    // The selection as shown (without the times).
    QString SelectedText() const;
    bool HasSelection() const { return anchor_ != cursor_; }
    LogPos CursorPosition() const { return cursor_; }
    // Moves the cursor; with `select` the selection grows from where it was.
    void SetCursorPosition(LogPos at, bool select = false);
    void SelectAll();
    void Copy() const;
    // Finds `text` (case-insensitive, within a line) after the cursor,
    // wrapping to the top; selects it and shows it. False when not there.
    bool Find(const QString& text);

    // The context menu: "Copiar", "Selecionar tudo", then the view's actions.
    // One menu for the view's life, brought up to date at every opening:
    // assistive technology keeps each action's item tied to the first menu
    // that showed it.
    QMenu* ContextMenu();
    // Shows it at the cursor, without waiting for it to close.
    void PopUpContextMenu();

    void SetShowTimes(bool on);
    bool ShowTimes() const { return showTimes_; }

    // Whether the view shows the log's last row (and so follows the end).
    bool AtEnd() const;
    // The log's entry count when its last line was last painted: a flood is
    // shown once this reaches the log's count.
    std::size_t EntriesShown() const { return entriesShown_; }

    // The first line on screen, and how many rows fit.
    std::size_t FirstVisibleLine() const;
    int VisibleRows() const;

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;

private:
    // Told by the log.
    void Appended(std::size_t entry);
    void Changed();
    // Brings the scroll bar up to date with the log, at most once per turn
    // of the event loop.
    void ScheduleRefresh();
    void Refresh();

    const LineLayout& LayoutOf(std::size_t line) const;
    // Drops the layouts of lines out of [from, to) but those of the last screenful.
    void KeepLayoutsInSight(std::size_t from, std::size_t to) const;
    void ForgetLayouts();
    void MeasureRows();
    // Rows: the row where a line starts, and the line and row inside it of
    // a row.
    std::size_t RowOfLine(std::size_t line) const;
    std::pair<std::size_t, int> LineOfRow(std::size_t row) const;
    std::size_t RowOf(LogPos at) const;
    std::size_t TotalRows() const;
    // Where the row at the top of the view starts.
    qreal TopOf(std::size_t topRow) const;
    std::size_t MaximumTopRow() const;
    LogPos Hit(QPoint point) const;
    LogPos RowPos(std::size_t row, qreal x) const;
    qreal XOf(LogPos at) const;
    void EnsureVisible(LogPos at);
    void InsertText(const std::string& bytes);
    void EraseSelection();
    void RestartBlink();

    TrafficLog& log_;
    bool showTimes_ = false;
    LogPos anchor_;
    LogPos cursor_;
    bool blinkOn_ = false;
    bool selecting_ = false;
    bool editing_ = false;  // while the view's own edit, announced by itself, changes the log
    QBasicTimer blink_;
    bool refreshPending_ = false;
    QBasicTimer refreshTimer_;
    QElapsedTimer sinceRefresh_;
    bool following_ = true;
    std::size_t entriesShown_ = 0;
    std::size_t linesKnown_ = 1;
    std::uint64_t linesDropped_ = 0;  // the log's LinesDropped() when last told
    qreal rowHeight_ = 13;
    mutable std::unordered_map<std::size_t, std::unique_ptr<LineLayout>> layouts_;
    mutable LogRows rows_;
    std::size_t extraShown_ = 0;  // rows_.Extra() when the scroll bar was last set
    QMenu* menu_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* selectAll_ = nullptr;
    QAction* separator_ = nullptr;

    friend class LogViewAccessible;
};

}  // namespace orvalis::manager
