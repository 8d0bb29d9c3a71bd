// The traffic log's view on its own, on the offscreen platform: what a
// person and a screen reader see for a table of entries, that it paints as
// the plain text edit it replaces did, selection and copy, typing, and
// following the end.
#include "../../support/TypeKeys.h"
#include "platform/LogText.h"
#include "windows/LogView.h"
#include "windows/LogViewAccessible.h"
#include "windows/untPrincipal.h"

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

class LogViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setFont(TForm1().font());  // the console's font
        window.resize(800, 260);
        view = new LogView(log, &window);
        view->setGeometry(1, 1, 782, 108);
        view->setAccessibleName(QStringLiteral("Registro de tráfego"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void Append(const std::vector<std::string>& entries) {
        for (const std::string& e : entries) log.Append(e);
    }
    // Waits until the view has caught up with the log and painted.
    void Settle() {
        QTest::qWait(0);
        // Either condition will do; the checks that follow say what is wrong if neither comes.
        static_cast<void>(
            QTest::qWaitFor([&] { return view->EntriesShown() == log.EntryCount() || !view->AtEnd(); }, 1000));
        view->viewport()->repaint();
    }
    QAccessibleTextInterface* Text() const {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        return a ? a->textInterface() : nullptr;
    }
    // A point on the row of `line` (counted from the top of the view) after
    // the first `chars` characters of `text`.
    QPoint At(int row, const QString& before) const {
        const QFontMetricsF m(view->font());
        return QPoint(static_cast<int>(4 + m.horizontalAdvance(before)) + 1, 4 + row * 12 + 6);
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    }

    QWidget window;
    TrafficLog log;
    LogView* view = nullptr;
};

struct ShownRow {
    const char* name;
    std::vector<std::string> entries;
    QString shown;
};

const std::vector<ShownRow> kShownRows = {
    {"CR LF ends a line and leaves an empty one",
     {"[Info] Transmit: 16 bytes", "[Txd] B91B95;E;1S;L;\r\n", "[Info] Write..."},
     u"[Info] Transmit: 16 bytes\n[Txd] B91B95;E;1S;L;\n\n[Info] Write..."_qs},
    {"NUL, TAB, a lone CR and DEL as their pictures",
     {std::string("[Rxd] a\0b\tc\rd\x7F", 14)},
     u"[Rxd] a\u2400b\u2409c\u240Dd\u2421"_qs},
    {"0x80 to 0xFF in Windows-1252, the undefined five as <81>",
     {"[Rxd] \x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xE3\xE7\xFF"},
     u"[Rxd] €<81><8D><8F><90><9D>Ÿ\u00A0ãçÿ"_qs},
    {"a lone LF breaks the line", {"[Rxd] a\nb\r\n"}, u"[Rxd] a\nb\n"_qs},
    {"a long line stays one line", {"[Rxd] " + std::string(3000, 'L')}, u"[Rxd] "_qs + QString(3000, u'L')},
};

TEST_F(LogViewTest, PersonAndScreenReaderSeeTheLogsRendering) {
    for (const ShownRow& row : kShownRows) {
        SCOPED_TRACE(row.name);
        log.Clear();
        Append(row.entries);
        Settle();
        EXPECT_EQ(view->ShownText(), row.shown);
        QAccessibleTextInterface* reader = Text();
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->characterCount(), row.shown.size());
        EXPECT_EQ(reader->text(0, reader->characterCount()), row.shown);
        // Any stretch reads as the same stretch of the whole.
        EXPECT_EQ(reader->text(3, 9), row.shown.mid(3, 6));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        EXPECT_EQ(a->role(), QAccessible::EditableText);
        EXPECT_EQ(a->text(QAccessible::Name), u"Registro de tráfego"_qs);
        EXPECT_EQ(a->text(QAccessible::Value), row.shown);
    }
}

// The view the log had before, a plain text edit holding the rendering,
// against this one: the same pixels at the top and at the end.
TEST_F(LogViewTest, PaintsAsThePlainTextEditDid) {
    auto* old = new QPlainTextEdit(&window);
    old->setGeometry(1, 130, 782, 108);
    old->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    old->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    old->setFocusPolicy(Qt::NoFocus);
    view->clearFocus();  // neither draws a cursor
    old->show();
    QStringList shown;
    for (const ShownRow& row : kShownRows) {
        Append(row.entries);
        for (const std::string& e : row.entries) shown << LogText(e);
    }
    for (int i = 0; i < 20; ++i) {
        const std::string e = "[Info] Receive: " + std::to_string(i) + " bytes";
        log.Append(e);
        shown << QString::fromStdString(e);
    }
    old->setPlainText(shown.join(u'\n'));
    Settle();
    for (const bool end : {false, true}) {
        SCOPED_TRACE(end ? "at the end" : "at the top");
        for (QAbstractScrollArea* area :
             {static_cast<QAbstractScrollArea*>(old), static_cast<QAbstractScrollArea*>(view)})
            area->verticalScrollBar()->setValue(end ? area->verticalScrollBar()->maximum() : 0);
        Settle();
        const QImage before = old->viewport()->grab().toImage();
        const QImage now = view->viewport()->grab().toImage();
        ASSERT_EQ(before.size(), now.size());
        int differ = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) differ += before.pixel(x, y) != now.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(LogViewTest, SelectionByMouseAndKeysAndCopy) {
    Append({"alpha", "beta gamma", "delta"});
    Settle();
    view->setFocus();
    // Dragging from after "al" to after "beta g".
    Drag(At(0, u"al"_qs), At(1, u"beta g"_qs));
    EXPECT_EQ(view->SelectedText(), u"pha\nbeta g"_qs);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"pha\nbeta g"_qs);

    // The keyboard grows it: two more characters, then down a line.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->SelectedText(), u"pha\nbeta gam"_qs);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->SelectedText(), u"pha\nbeta gamma\ndelta"_qs);

    // The context menu copies, and selects all.
    QApplication::clipboard()->clear();
    QMenu* menu = view->ContextMenu();
    QStringList captions;
    for (QAction* a : menu->actions()) captions << a->text();
    ASSERT_THAT(captions, ::testing::ElementsAre(u"Copiar"_qs, u"Selecionar tudo"_qs));
    menu->actions()[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"pha\nbeta gamma\ndelta"_qs);
    menu->actions()[1]->trigger();
    EXPECT_EQ(view->SelectedText(), u"alpha\nbeta gamma\ndelta"_qs);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(0, u"a"_qs));
    EXPECT_FALSE(view->HasSelection());
    EXPECT_FALSE(view->ContextMenu()->actions()[0]->isEnabled());  // nothing to copy
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->SelectedText(), u"alpha\nbeta gamma\ndelta"_qs);

    // A screen reader's selection is the view's, in the same characters.
    QAccessibleTextInterface* reader = Text();
    reader->setSelection(0, 2, 8);
    EXPECT_EQ(view->SelectedText(), u"pha\nbe"_qs);
    int start = -1, end = -1;
    reader->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(2, 8));
    EXPECT_EQ(reader->cursorPosition(), 8);
}

TEST_F(LogViewTest, TheOperatorTypesIntoTheLogAndTheEntriesStay) {
    Append({"[Info] Write...", "[Rxd] 1E;1;\r\n"});
    Settle();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, "nota: ok");
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Return);
    test::TypeKeys(view, u"fimç"_qs);
    EXPECT_EQ(view->ShownText(), u"[Info] Write...\n[Rxd] 1E;1;\nnota: o\nfimç"_qs);
    // A selection typed over is replaced; Delete takes the character after the cursor.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i) QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(view, "[I]");
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->ShownText().section(u'\n', 0, 0), u"[I]Write..."_qs);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"[Info] Write...", "[Rxd] 1E;1;\r\n"}));
    // Entries still come at the end, each a line of its own.
    log.Append("[Info] Disconnect...");
    EXPECT_TRUE(view->ShownText().endsWith(u"\nfimç\n[Info] Disconnect..."_qs));
}

TEST_F(LogViewTest, FollowsTheEndUntilScrolledAway) {
    QScrollBar* bar = view->verticalScrollBar();
    for (int i = 0; i < 100; ++i) log.Append("[Info] Receive: " + std::to_string(i) + " bytes");
    Settle();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view->EntriesShown(), 100u);  // the last line was painted
    // Scrolled up, new entries leave the view where it is.
    bar->setValue(10);
    for (int i = 0; i < 50; ++i) log.Append("[Info] Write...");
    Settle();
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(view->FirstVisibleLine(), 10u);
    EXPECT_EQ(view->EntriesShown(), 100u);  // the end is not on screen
    // Back at the end, it follows again.
    bar->setValue(bar->maximum());
    log.Append("[Info] Disconnect...");
    Settle();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view->EntriesShown(), 151u);
    // A cleared log starts at the top.
    log.Clear();
    Settle();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(view->ShownText(), QString());
}

// A line far longer than the view wraps into rows the scroll bar counts, so
// that its end can be scrolled to.
TEST_F(LogViewTest, ALongLineWrapsIntoRowsThatScroll) {
    log.Append("[Rxd] " + std::string(20000, 'L'));
    log.Append("[Info] Write...");
    Settle();
    QScrollBar* bar = view->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 100);  // some 20000 characters of 7 pixels over 774 pixels
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view->EntriesShown(), 2u);
    // Selecting from the top to the end of the document takes the whole line.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(view->SelectedText(), u"[Rxd] "_qs + QString(20000, u'L') + u"\n[Info] Write..."_qs);
    bar->setValue(0);
    Settle();
    EXPECT_EQ(view->FirstVisibleLine(), 0u);
    // Down walks the rows of the line ("[Rxd] " has a row of its own: the
    // word after it is longer than a row).
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->CursorPosition(), (LogPos{0, 6}));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->CursorPosition().line, 0u);
    EXPECT_GT(view->CursorPosition().column, 50u);
}

// ---- what a screen reader is told of changes ----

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
