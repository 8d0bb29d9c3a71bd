// The traffic log's view on its own, on the offscreen platform: what a
// person and a screen reader see for a table of entries, that it paints as
// the plain text edit it replaces did, selection and copy, typing, and
// following the end.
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

}  // namespace
}  // namespace orvalis::manager
