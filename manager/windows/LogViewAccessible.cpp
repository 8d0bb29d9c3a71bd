#include "windows/LogViewAccessible.h"

#include "windows/LineLayout.h"
#include "windows/LogView.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

namespace orvalis::manager {

// The log's text as shown, without the entries' times, lines joined by LF.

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

QAccessibleInterface* AccessibleLogView(const QString&, QObject* object) {
    if (auto* view = qobject_cast<LogView*>(object)) return new LogViewAccessible(view);
    return nullptr;
}

} // namespace orvalis::manager
