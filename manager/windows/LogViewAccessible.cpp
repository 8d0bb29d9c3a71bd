#include "windows/LogViewAccessible.h"

#include "windows/LineLayout.h"
#include "windows/LogView.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <utility>

namespace orvalis::manager {

// The log's text as shown (with the entries' times while the view shows
// them), lines joined by LF.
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
    // Its context menu can be opened from assistive technology too.
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << QAccessibleActionInterface::showMenuAction();
    }
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::showMenuAction())
            View()->PopUpContextMenu();
        else
            QAccessibleWidget::doAction(name);
    }

    // Offsets: the first character of every line, built again when the log
    // or the times shown have changed.
    const std::vector<qint64>& Starts() const {
        if (!Current()) BuildStarts(0);
        return starts_;
    }
    // Whether the offsets are those of the text now.
    bool Current() const {
        return !starts_.empty() && version_ == View()->Log().Version() && times_ == View()->ShowTimes();
    }
    // The character count the offsets give while they are of the log as it
    // is (whatever times they count), else 0.
    int KnownCount() const {
        return starts_.empty() || version_ != View()->Log().Version() ? 0 : static_cast<int>(starts_.back() - 1);
    }
    // Told of `entry` appended, which wrote the lines from `firstLine` on
    // (the empty log's one line, or new lines after the last): brings the
    // offsets up to date by those lines alone when they were up to date
    // before, and returns where the entry's text starts and the text (after
    // an LF unless it took the empty log's line).
    std::pair<int, QString> Appended(std::size_t entry, std::size_t firstLine, bool tookEmptyLine) {
        if (version_ + 1 != View()->Log().Version() || times_ != View()->ShowTimes() || starts_.size() <= firstLine) {
            const auto& s = Starts();
            const auto position = static_cast<int>(tookEmptyLine ? s[firstLine] : s[firstLine] - 1);
            return {position, text(position, characterCount())};
        }
        // The offsets and the text of the new lines in one pass over the
        // entry's bytes, which are those lines: split at each LF, without
        // the CR of a CR LF. The text is written into the buffer of the one
        // before, which nobody holds any more once it has been announced.
        const TrafficLog& log = View()->Log();
        starts_.resize(firstLine + 1);
        const auto position = static_cast<int>(tookEmptyLine ? starts_.back() : starts_.back() - 1);
        WriteLines(log.EntryBytes(entry, spare_), View()->TimeShown(entry), tookEmptyLine);
        version_ = log.Version();
        return {position, added_};
    }
    // Told of any other change: the character count before it (0 when that
    // is not known, the offsets having been built before an earlier
    // change), with the offsets brought up to date.
    int Changed() {
        const bool known = !starts_.empty() && version_ + 1 == View()->Log().Version() && times_ == View()->ShowTimes();
        const auto before = static_cast<int>(known ? starts_.back() - 1 : 0);
        Starts();
        return before;
    }
    LogPos PosOf(int offset) const {
        const auto& s = Starts();
        const auto it = std::upper_bound(s.begin(), s.end() - 1, qint64(offset));
        const auto line = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - s.begin() - 1));
        const std::string bytes = View()->Log().LineAt(line);
        const auto ch = static_cast<int>(offset - s[line]) - View()->PrefixLength(line);
        return {line, ch <= 0 ? 0 : ColumnOfChar(bytes, ch)};
    }
    int OffsetOf(LogPos at) const {
        const auto& s = Starts();
        at.line = std::min(at.line, s.size() - 2);
        const std::string bytes = View()->Log().LineAt(at.line);
        return static_cast<int>(s[at.line] + View()->PrefixLength(at.line) + CharOfColumn(bytes, at.column));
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
            QString shown = View()->ShownLine(line) + u'\n';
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
    // The line in front of `lf` (an LF's place in `rest`, or npos), without
    // the CR of a CR LF.
    static std::string_view LineOf(std::string_view rest, std::size_t lf) {
        std::string_view line = rest.substr(0, lf);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    // The text of an entry's lines into added_, their offsets onto starts_.
    void WriteLines(std::string_view bytes, const QString& time, bool tookEmptyLine) {
        // Room for an LF and the time in front, and for one character a
        // byte (an LF's byte stands for the LF in front of the next line),
        // unless a line asks for more.
        added_.resize(0);
        added_.resize(static_cast<qsizetype>(bytes.size()) + time.size() + 1);
        qsizetype at = 0;
        std::string_view rest = bytes;
        for (bool first = true;; first = false) {
            const std::size_t lf = rest.find('\n');
            const std::string_view line = LineOf(rest, lf);
            char16_t* out = reinterpret_cast<char16_t*>(added_.data()) + at;
            if (!first || !tookEmptyLine) *out++ = u'\n';
            if (first) out = std::copy(time.utf16(), time.utf16() + time.size(), out);
            auto shown = static_cast<qsizetype>(line.size());
            if (!WidenPrintable(out, line)) {
                shown = CharOfColumn(line, line.size());
                const qsizetype lineAt = out - reinterpret_cast<char16_t*>(added_.data());
                if (shown > static_cast<qsizetype>(line.size()))
                    added_.resize(added_.size() + shown - static_cast<qsizetype>(line.size()));
                out = reinterpret_cast<char16_t*>(added_.data()) + lineAt;
                WriteShownBytes(out, line);
            }
            out += shown;
            starts_.push_back(starts_.back() + (first ? time.size() : 0) + shown + 1);
            at = out - reinterpret_cast<char16_t*>(added_.data());
            if (lf == std::string_view::npos) break;
            rest.remove_prefix(lf + 1);
        }
        added_.resize(at);
    }

    // Keeps the offsets of the lines before `first` and builds the rest.
    void BuildStarts(std::size_t first) const {
        const TrafficLog& log = View()->Log();
        starts_.resize(first + 1);
        for (std::size_t i = first; i < log.LineCount(); ++i) {
            const std::string bytes = log.LineAt(i);
            starts_.push_back(starts_.back() + View()->PrefixLength(i) + CharOfColumn(bytes, bytes.size()) + 1);
        }
        version_ = log.Version();
        times_ = View()->ShowTimes();
    }

    mutable std::vector<qint64> starts_;
    QString added_;      // the last entry's text as announced
    std::string spare_;  // an entry's bytes where they span two blocks of the log
    mutable std::uint64_t version_ = 0;
    mutable bool times_ = false;
};

QAccessibleInterface* AccessibleLogView(const QString&, QObject* object) {
    if (auto* view = qobject_cast<LogView*>(object)) return new LogViewAccessible(view);
    return nullptr;
}

namespace {

AccessibilityListener& Listener() {
    static AccessibilityListener listener;
    return listener;
}

LogViewAccessible* AccessibleOf(LogView* view) {
    return dynamic_cast<LogViewAccessible*>(QAccessible::queryAccessibleInterface(view));
}

void Announce(QAccessibleEvent& event) {
    if (Listener())
        Listener()(&event);
    else
        QAccessible::updateAccessibility(&event);
}

}  // namespace

AccessibilityListener SetAccessibilityListener(AccessibilityListener listener) {
    return std::exchange(Listener(), std::move(listener));
}

bool AccessibilityListening() { return Listener() || QAccessible::isActive(); }

void AnnounceAppend(LogView* view, std::size_t entry, std::size_t firstLine, bool tookEmptyLine) {
    LogViewAccessible* accessible = AccessibleOf(view);
    if (!accessible) return;
    const auto [position, text] = accessible->Appended(entry, firstLine, tookEmptyLine);
    QAccessibleTextInsertEvent event(view, position, text);
    Announce(event);
}

void AnnounceInsert(LogView* view, LogPos at, const QString& text) {
    LogViewAccessible* accessible = AccessibleOf(view);
    if (!accessible) return;
    QAccessibleTextInsertEvent event(view, accessible->OffsetOf(at), text);
    Announce(event);
}

void AnnounceRemoval(LogView* view, LogPos at, const QString& text) {
    LogViewAccessible* accessible = AccessibleOf(view);
    if (!accessible) return;
    QAccessibleTextRemoveEvent event(view, accessible->OffsetOf(at), text);
    Announce(event);
}

void AnnounceTimes(LogView* view) {
    LogViewAccessible* accessible = AccessibleOf(view);
    if (!accessible) return;
    const int before = accessible->KnownCount();
    const int count = accessible->characterCount();
    QAccessibleTextUpdateEvent event(view, 0, QString(before, u' '), accessible->text(0, count));
    Announce(event);
}

void AnnounceChange(LogView* view, bool announced) {
    LogViewAccessible* accessible = AccessibleOf(view);
    if (!accessible) return;
    const int before = accessible->Changed();
    const int count = accessible->characterCount();
    if (announced || (before == 0 && count == 0)) return;
    // What was there is not kept: like Qt's own text edits, the removed
    // text is given as as many spaces.
    const QString removed(before, u' ');
    if (count == 0) {
        QAccessibleTextRemoveEvent event(view, 0, removed);
        Announce(event);
    } else if (before == 0) {
        QAccessibleTextInsertEvent event(view, 0, accessible->text(0, count));
        Announce(event);
    } else {
        QAccessibleTextUpdateEvent event(view, 0, removed, accessible->text(0, count));
        Announce(event);
    }
}

}  // namespace orvalis::manager
