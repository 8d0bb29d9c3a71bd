// The traffic log's keys and its context menu in the console: find, undo a
// clear, times, save as, the reconnect entry and the lines sent.
#include "ConsoleFixture.h"
#include "windows/Ask.h"
#include "windows/LogView.h"
#include "windows/untPrincipal.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gmock/gmock.h>

#include <cerrno>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;
using testsupport::Answers;
using testsupport::ChooseInLogMenu;
using testsupport::Console;
using testsupport::kNotConnected;
using testsupport::kWait;

TEST_F(Console, TabFromTheLogMovesTheFocus) {
    Click("btnLIGREL");
    LogView* log = Get<LogView>("mmo1");
    log->setFocus();
    const QString before = Shown();
    QTest::keyClick(log, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Get("btn4"));
    QTest::keyClick(Get("btn4"), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), log);
    QTest::keyClick(log, Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), log);
    EXPECT_EQ(Shown(), before);  // no tab typed into the log
}

TEST_F(Console, LogMenuCaptions) {
    QMenu* menu = Get<LogView>("mmo1")->ContextMenu();
    QStringList captions;
    for (QAction* a : menu->actions()) captions << (a->isSeparator() ? u"-"_qs : a->text());
    EXPECT_THAT(captions, ElementsAre(u"Copiar"_qs, u"Selecionar tudo"_qs, u"-"_qs, u"Reconectar automaticamente"_qs,
                                      u"Aguardar conexão da placa…"_qs, u"-"_qs, u"Localizar…"_qs,
                                      u"Localizar próxima"_qs, u"Desfazer limpeza"_qs, u"-"_qs, u"Mostrar hora"_qs,
                                      u"Salvar como…"_qs, u"Gravar em arquivo…"_qs));
}

// "Reconectar automaticamente": off at start, a tick while on, from the
// menu as from SetReconnect (--reconnect).
TEST_F(Console, ReconnectMenuEntryShowsItsTick) {
    LogView* log = Get<LogView>("mmo1");
    const auto ticked = [&] {
        QMenu* menu = log->ContextMenu();
        for (QAction* a : menu->actions())
            if (a->text() == u"Reconectar automaticamente"_qs) return a->isCheckable() && a->isChecked();
        ADD_FAILURE() << "no reconnect entry";
        return false;
    };
    EXPECT_FALSE(form->ReconnectOn());
    EXPECT_FALSE(ticked());
    ChooseInLogMenu(log, u"Reconectar automaticamente"_qs);
    EXPECT_TRUE(form->ReconnectOn());
    EXPECT_TRUE(ticked());
    ChooseInLogMenu(log, u"Reconectar automaticamente"_qs);
    EXPECT_FALSE(form->ReconnectOn());
    EXPECT_FALSE(ticked());
    form->SetReconnect(true);
    EXPECT_TRUE(ticked());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Entries().empty()) << "switching it on logs nothing and opens nothing";
}

// Assistive technology reaches every item of the log menu through the menu
// on screen, at its first opening and at every later one.
TEST_F(Console, EveryOpeningOfTheLogMenuShowsEveryItem) {
    LogView* log = Get<LogView>("mmo1");
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        QMenu* menu = log->ContextMenu();
        menu->popup(log->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(accessible, nullptr);
        ASSERT_EQ(accessible->childCount(), 13);
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* item = accessible->child(i);
            ASSERT_NE(item, nullptr) << i;
            ASSERT_NE(item->parent(), nullptr) << i;
            EXPECT_EQ(item->parent()->object(), menu) << i;
            EXPECT_EQ(accessible->indexOfChild(item), i);
            EXPECT_EQ(item->text(QAccessible::Name), menu->actions()[i]->text().remove(u'&')) << i;
        }
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, kWait));
    }
}

TEST_F(Console, FindAndFindNextWrapAround) {
    for (int i = 0; i < 3; ++i) Click("btnLIGREL");  // three "not established" entries
    LogView* log = Get<LogView>("mmo1");
    QString asked = u"ESTABELECIDA"_qs;
    Answers answers([&](const QString& caption) { return caption == u"Localizar"_qs ? asked : QString(); });
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(log->SelectedText(), u"estabelecida"_qs);  // case does not matter
    EXPECT_EQ(log->CursorPosition().line, 0u);
    QTest::keyClick(form.get(), Qt::Key_F3);
    EXPECT_EQ(log->CursorPosition().line, 1u);
    QTest::keyClick(form.get(), Qt::Key_F3);
    EXPECT_EQ(log->CursorPosition().line, 2u);
    QTest::keyClick(form.get(), Qt::Key_F3);  // from the last back to the first
    EXPECT_EQ(log->CursorPosition().line, 0u);
    EXPECT_EQ(log->SelectedText(), u"estabelecida"_qs);
    // Not there: the selection stays.
    asked = u"Rxd"_qs;
    ChooseInLogMenu(log, u"Localizar…"_qs);
    EXPECT_EQ(log->SelectedText(), u"estabelecida"_qs);
    // Rendered text is found as shown: "ã" of the entry.
    asked = u"Conexão não"_qs;
    ChooseInLogMenu(log, u"Localizar…"_qs);
    EXPECT_EQ(log->SelectedText(), u"Conexão não"_qs);
}

// Every way to clear, every way to undo: the cleared log comes back in front
// of what came since, once.
TEST_F(Console, UndoAClearBringsTheLogBackInFront) {
    struct Row {
        const char* name;
        std::function<void()> clearIt;
        std::function<void()> undoIt;
    };
    LogView* log = Get<LogView>("mmo1");
    const std::vector<Row> rows = {
        {"Limpar, then Ctrl+Z", [&] { Click("btn4"); },
         [&] { QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier); }},
        {"a double-click, then the menu", [&] { QTest::mouseDClick(log->viewport(), Qt::LeftButton); },
         [&] { ChooseInLogMenu(log, u"Desfazer limpeza"_qs); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Click("btn4");
        Click("btnLIGREL");
        Click("btnDESREL");
        const auto old = Entries();
        const QString oldShown = Shown();
        row.clearIt();
        EXPECT_TRUE(Entries().empty());
        EXPECT_EQ(Shown(), QString());
        Click("btnINVREL");  // one entry after the clear
        const QString since = Shown();
        row.undoIt();
        EXPECT_EQ(Shown(), oldShown + u'\n' + since);
        auto expected = old;
        expected.push_back(kNotConnected);
        EXPECT_EQ(Entries(), expected);
        row.undoIt();  // one level only: nothing more comes back
        EXPECT_EQ(Entries(), expected);
    }
}

// Text typed into the log, cleared by "Limpar", a line typed into the
// emptied log, the clear undone: what came back can be edited as any text
// (Backspace at the end of "abc" used to end the program with
// std::out_of_range).
TEST_F(Console, TypedTextThatAnUndoBroughtBackCanBeEdited) {
    LogView* log = Get<LogView>("mmo1");
    log->setFocus();
    QTest::keyClicks(log, "abc");
    Click("btn4");
    log->setFocus();
    QTest::keyClick(log, Qt::Key_Return);
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);  // "Desfazer limpeza"
    ASSERT_EQ(Shown(), u"abc\n\n"_qs);
    QTest::keyClick(log, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(log, Qt::Key_End);
    QTest::keyClick(log, Qt::Key_Backspace);
    EXPECT_EQ(Shown(), u"ab\n\n"_qs);
    QTest::keyClick(log, Qt::Key_Home);
    QTest::keyClick(log, Qt::Key_Delete);
    QTest::keyClick(log, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(log, "d");
    EXPECT_EQ(Shown(), u"b\n\nd"_qs);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(Console, ShowTimesPrefixesEachEntryAndOffIsAsBefore) {
    ConnectToPeer();
    Click("btnLIGREL");  // "[Txd] ..." ends in CR LF: its empty line has no time
    const QString before = Shown();
    LogView* log = Get<LogView>("mmo1");
    EXPECT_FALSE(log->ShowTimes());
    ChooseInLogMenu(log, u"Mostrar hora"_qs);
    const QStringList lines = Shown().split(u'\n');
    const QStringList plain = before.split(u'\n');
    ASSERT_EQ(lines.size(), plain.size());
    const QRegularExpression time(u"^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d $"_qs);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (plain[i].isEmpty()) {
            EXPECT_EQ(lines[i], QString()) << i;
        } else {
            EXPECT_TRUE(time.match(lines[i].left(13)).hasMatch()) << lines[i].toStdString();
            EXPECT_EQ(lines[i].mid(13), plain[i]);
        }
    }
    ChooseInLogMenu(log, u"Mostrar hora"_qs);
    EXPECT_EQ(Shown(), before);
}

TEST_F(Console, SaveAsWritesTheLogAsShown) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"registro.txt"_qs);
    ConnectToPeer();
    peer.Send(std::string("1E;\0\xE3\r\n", 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Entries().size() == 6; }, kWait));
    Answers answers([&](const QString& caption) { return caption == u"Salvar como"_qs ? path : QString(); });
    ChooseInLogMenu(Get<LogView>("mmo1"), u"Salvar como…"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), Shown() + u'\n');
    EXPECT_TRUE(Shown().endsWith(u"[Rxd] 1E;\u2400ã\n"_qs));
}

TEST_F(Console, UpAndDownWalkThroughTheLinesSent) {
    ConnectToPeer();
    auto* field = Get<QLineEdit>("edtCOMANDO");
    for (const QString& line : {u"E;1S;L;"_qs, u"E;2S;L;"_qs, u"E;2S;L;"_qs, u"L;TE;"_qs}) {
        Type("edtCOMANDO", line);
        QTest::keyClick(field, Qt::Key_Return);
    }
    Type("edtCOMANDO", u"meio digitado"_qs);
    const auto walk = [&](Qt::Key key) {
        QTest::keyClick(field, key);
        return field->text();
    };
    EXPECT_EQ(walk(Qt::Key_Up), u"L;TE;"_qs);
    EXPECT_EQ(walk(Qt::Key_Up), u"E;2S;L;"_qs);  // sent twice in a row: kept once
    EXPECT_EQ(walk(Qt::Key_Up), u"E;1S;L;"_qs);
    EXPECT_EQ(walk(Qt::Key_Up), u"E;1S;L;"_qs);  // the first: Up stays
    EXPECT_EQ(walk(Qt::Key_Down), u"E;2S;L;"_qs);
    EXPECT_EQ(walk(Qt::Key_Down), u"L;TE;"_qs);
    EXPECT_EQ(walk(Qt::Key_Down), u"meio digitado"_qs);  // what was being typed
    EXPECT_EQ(walk(Qt::Key_Down), u"meio digitado"_qs);
    // A recalled line is sent as it shows.
    walk(Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Entries().back(), "[Txd] B91B95;L;TE;\r\n");
}

}  // namespace
}  // namespace orvalis::manager
