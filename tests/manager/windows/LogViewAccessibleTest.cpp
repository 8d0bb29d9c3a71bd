// What a screen reader is told of the log view's changes, as the events
// Qt's accessibility bridges take.
#include "LogViewFixture.h"
#include "../../support/TypeKeys.h"
#include "platform/LogText.h"
#include "windows/LogView.h"
#include "windows/LogViewAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>

#include <functional>
#include <ostream>

namespace orvalis::manager {
namespace {

using testsupport::LogViewTest;

// One announcement as heard: its type; whether it came as the event class
// Qt's accessibility bridges take that type for (the AT-SPI bridge reads a
// text change's position and text from that class whatever it was given);
// and, for a text change, its position, the text inserted and the length
// of the text removed.
struct Heard {
    QAccessible::Event type{};
    bool rightClass = true;
    int position = -1;
    QString inserted;
    int removed = 0;
    friend bool operator==(const Heard&, const Heard&) = default;
    friend void PrintTo(const Heard& h, std::ostream* os) {
        *os << "type 0x" << std::hex << int(h.type) << std::dec << (h.rightClass ? "" : " as a plain event") << " at "
            << h.position << " inserting \"" << h.inserted.toStdString() << "\" removing " << h.removed;
    }
};

// An announcement that is no text change.
Heard Other(QAccessible::Event type, bool rightClass) {
    Heard h;
    h.type = type;
    h.rightClass = rightClass;
    return h;
}

Heard HeardOf(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::TextInserted:
        if (auto* e = dynamic_cast<QAccessibleTextInsertEvent*>(event))
            return {e->type(), true, e->changePosition(), e->textInserted(), 0};
        break;
    case QAccessible::TextRemoved:
        if (auto* e = dynamic_cast<QAccessibleTextRemoveEvent*>(event))
            return {e->type(), true, e->changePosition(), {}, static_cast<int>(e->textRemoved().size())};
        break;
    case QAccessible::TextUpdated:
        if (auto* e = dynamic_cast<QAccessibleTextUpdateEvent*>(event))
            return {e->type(), true, e->changePosition(), e->textInserted(), static_cast<int>(e->textRemoved().size())};
        break;
    case QAccessible::TextCaretMoved:
        return Other(event->type(), dynamic_cast<QAccessibleTextCursorEvent*>(event) != nullptr);
    case QAccessible::TextSelectionChanged:
        return Other(event->type(), dynamic_cast<QAccessibleTextSelectionEvent*>(event) != nullptr);
    case QAccessible::ValueChanged:
        return Other(event->type(), dynamic_cast<QAccessibleValueChangeEvent*>(event) != nullptr);
    case QAccessible::StateChanged:
        return Other(event->type(), dynamic_cast<QAccessibleStateChangeEvent*>(event) != nullptr);
    default: return Other(event->type(), true);
    }
    return Other(event->type(), false);
}

Heard Inserted(int position, const QString& text) { return {QAccessible::TextInserted, true, position, text, 0}; }
Heard Removed(int position, int length) { return {QAccessible::TextRemoved, true, position, {}, length}; }
Heard Updated(int removed, const QString& text) { return {QAccessible::TextUpdated, true, 0, text, removed}; }

struct AnnounceRow {
    const char* name;
    std::vector<std::string> entries;  // logged before the listener hears
    std::function<void(TrafficLog& log, LogView* view)> change;
    std::vector<Heard> heard;
};

TEST_F(LogViewTest, AScreenReaderIsToldOfEachChangeAsTheEventQtAsksFor) {
    const auto keys = [](std::function<void(LogView*)> press) {
        return [press](TrafficLog&, LogView* view) {
            view->setFocus();
            QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
            press(view);
        };
    };
    const std::vector<AnnounceRow> rows = {
        {"an entry into the empty log: its text at the start",
         {},
         [](TrafficLog& log, LogView*) { log.Append("[Info] Lookup..."); },
         {Inserted(0, u"[Info] Lookup..."_qs)}},
        {"an entry after others: a line break and its lines at the end, as shown",
         {"ab", "c"},
         [](TrafficLog& log, LogView*) { log.Append("[Rxd] 1\r\n\x01\x81"); },
         {Inserted(4, u"\n[Rxd] 1\n\u2401<81>"_qs)}},
        {"entries one after another",
         {"ab"},
         [](TrafficLog& log, LogView*) {
             log.Append("c");
             log.Append("de");
         },
         {Inserted(2, u"\nc"_qs), Inserted(4, u"\nde"_qs)}},
        {"Limpar: all of it removed", {"ab", "c"}, [](TrafficLog& log, LogView*) { log.Clear(); }, {Removed(0, 4)}},
        {"Desfazer limpeza into the empty log: the text put back",
         {"ab", "c"},
         [](TrafficLog& log, LogView*) {
             log.Clear();
             log.UndoClear();
         },
         {Removed(0, 4), Inserted(0, u"ab\nc"_qs)}},
        {"Desfazer limpeza after new entries: the whole text as it is now",
         {"ab"},
         [](TrafficLog& log, LogView*) {
             log.Clear();
             log.Append("d");
             log.UndoClear();
         },
         {Removed(0, 2), Inserted(0, u"d"_qs), Updated(1, u"ab\nd"_qs)}},
        {"typing: the characters where they go",
         {"ab", "c"},
         keys([](LogView* view) { QTest::keyClicks(view, "xy"); }),
         {Inserted(4, u"x"_qs), Inserted(5, u"y"_qs)}},
        {"Enter: a line break",
         {"ab"},
         keys([](LogView* view) { QTest::keyClick(view, Qt::Key_Return); }),
         {Inserted(2, u"\n"_qs)}},
        {"Backspace: the character before the cursor",
         {"ab", "c"},
         keys([](LogView* view) {
             QTest::keyClick(view, Qt::Key_Backspace);
             QTest::keyClick(view, Qt::Key_Backspace);
         }),
         {Removed(3, 1), Removed(2, 1)}},
        {"typing over a selection: its removal, then the character",
         {"ab", "cd"},
         keys([](LogView* view) {
             QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
             QTest::keyClicks(view, "z");
         }),
         {Removed(1, 4), Inserted(1, u"z"_qs)}},
    };
    for (const AnnounceRow& row : rows) {
        SCOPED_TRACE(row.name);
        log.Clear();
        Append(row.entries);
        std::vector<Heard> heard;
        // Read once, as a screen reader does when it meets the view.
        ASSERT_NE(Text(), nullptr);
        Text()->characterCount();
        const AccessibilityListener before = SetAccessibilityListener(
            [&](QAccessibleEvent* event) { heard.push_back(HeardOf(event)); });
        row.change(log, view);
        SetAccessibilityListener(before);
        EXPECT_EQ(heard, row.heard);
        // What it was told adds up to what it reads now.
        EXPECT_EQ(Text()->text(0, Text()->characterCount()), view->ShownText());
    }
}

// With "Mostrar hora" on, a screen reader reads the times the screen shows,
// and its offsets (cursor, selection) fall on the same characters.
TEST_F(LogViewTest, WithTimesShownTheScreenReaderReadsThem) {
    const std::int64_t noon = QDateTime(QDate(2026, 12, 25), QTime(12, 3, 7, 412)).toMSecsSinceEpoch();
    log.Append("[Info] Transmit: 16 bytes", noon);
    log.Append("[Txd] B91B95;E;1S;L;\r\n", noon + 5);
    log.Append("[Rxd] \x81z", noon + 1000);
    struct Row {
        bool times;
        QString shown;
        bool announced;  // a change: the whole text as it reads now
    };
    const std::vector<Row> rows = {
        {false, u"[Info] Transmit: 16 bytes\n[Txd] B91B95;E;1S;L;\n\n[Rxd] <81>z"_qs, false},
        {true,
         u"12:03:07.412 [Info] Transmit: 16 bytes\n12:03:07.417 [Txd] B91B95;E;1S;L;\n\n12:03:08.412 [Rxd] <81>z"_qs,
         true},
        {false, u"[Info] Transmit: 16 bytes\n[Txd] B91B95;E;1S;L;\n\n[Rxd] <81>z"_qs, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.times ? "times shown" : "no times");
        std::vector<Heard> heard;
        const AccessibilityListener before = SetAccessibilityListener(
            [&](QAccessibleEvent* event) { heard.push_back(HeardOf(event)); });
        const int count = Text()->characterCount();
        view->SetShowTimes(row.times);
        SetAccessibilityListener(before);
        Settle();
        ASSERT_EQ(view->ShownText(), row.shown);
        QAccessibleTextInterface* reader = Text();
        EXPECT_EQ(reader->characterCount(), row.shown.size());
        EXPECT_EQ(reader->text(0, reader->characterCount()), row.shown);
        if (row.announced)
            EXPECT_THAT(heard, ::testing::ElementsAre(Updated(count, row.shown)));
        else
            EXPECT_TRUE(heard.empty());
        // The last line's "z", for the view and for the reader.
        const int z = static_cast<int>(row.shown.size()) - 1;
        view->SetCursorPosition({3, 7});
        EXPECT_EQ(reader->cursorPosition(), z);
        reader->setSelection(0, z - 4, z + 1);
        EXPECT_EQ(view->SelectedText(), u"<81>z"_qs);
        view->SetCursorPosition({0, 0});
    }
}

// Each entry appended is announced as the text it adds, character for
// character what the view shows, whatever its bytes (printable ones, CR LF
// and lone LF breaks, a lone CR, CR CR LF, control and undefined bytes, a
// line over 512 bytes, an empty entry), with the times shown and without;
// and the offsets grown with it give the screen reader the text as shown.
TEST_F(LogViewTest, AnAppendIsAnnouncedAsTheTextItAddsAsShown) {
    const std::string longLine(700, 'x');
    const std::vector<std::string> entries = {
        "[Info] Receive: 14 bytes",
        "[Rxd] ab\r\ncd\r\n",
        "[Rxd] \r\n\n\r\r\nx\r",
        "",
        "[Rxd] \x81\x01\x7f\x80 z\r\nq\tr",
        "[Rxd] " + longLine + "\r\n" + longLine + "\x8d",
        "[Rxd] plain\r\nascii\nonly",
    };
    const std::int64_t noon = QDateTime(QDate(2026, 12, 25), QTime(12, 3, 7, 412)).toMSecsSinceEpoch();
    for (const bool times : {false, true}) {
        SCOPED_TRACE(times ? "times shown" : "no times");
        log.Clear();
        view->SetShowTimes(times);
        ASSERT_NE(Text(), nullptr);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(i);
            const int before = Text()->characterCount();  // read, as a screen reader does
            std::vector<Heard> heard;
            const AccessibilityListener previous = SetAccessibilityListener(
                [&](QAccessibleEvent* event) { heard.push_back(HeardOf(event)); });
            log.Append(entries[i], noon + static_cast<std::int64_t>(i) * 1001);
            SetAccessibilityListener(previous);
            const QString shown = view->ShownText();
            EXPECT_THAT(heard, ::testing::ElementsAre(Inserted(before, shown.mid(before))));
            EXPECT_EQ(Text()->characterCount(), shown.size());
            EXPECT_EQ(Text()->text(0, Text()->characterCount()), shown);
        }
    }
}

}  // namespace
}  // namespace orvalis::manager
