// OrvalisConfig's real windows on a PC whose boards stand behind a router
// (scripts/routed-topology): the PC at 192.168.10.1/24, boards at 10.1.0.21
// and 10.1.0.22 that answer a request to their own address to the sender,
// one at 10.1.0.23 that answers by broadcast (which stays on its segment)
// and one at 10.1.0.24 that does not answer a request to its own address;
// each has its console on TCP port 2051.
//
// With ORVALIS_TEST_SHOTS set to a folder, the main window and the dialog
// are grabbed into PNG files there.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include "BoardPeer.h"
#include "RoutedBoards.h"
#include "../support/ErrorBoxes.h"
#include "app/Questions.h"
#include "qtcore/UserSettings.h"
#include "discovery/AddressSearchActions.h"
#include "discovery/DeviceListActions.h"
#include "discovery/Forms.h"
#include "settings/MaskedEdit.h"

namespace orvalis::config {
namespace {

using testsupport::BoardPeer;

// Fixture that gives a case its own settings folder, four freshly started boards and, once Start()
// is called, the program's real windows. The windows work on `state`, so a case reads the outcome
// there or in the table instead of from a signal. Questions the program asks are answered by
// SetUp's responder from `typed`, `name` and `yesNo`, so a case sets these before it triggers the
// action that asks.
class Routed : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariable("ORVALIS_NS_ROUTER").isEmpty()) << "runs under scripts/routed-topology";
        // The error boxes are kept; the search asks for `typed`, "Nomear"
        // for `name`; a yes/no question goes to `yesNo`.
        app::SetResponder(orvalis::testsupport::ErrorBoxes(
            [this](const QString&, const QString& text) { errors.push_back(text); },
            [this](const app::Question& q) {
                // An empty std::function throws when called, so a case that sets no `yesNo`
                // answers "no".
                if (q.kind == app::QuestionKind::YesNo) return app::Answer{yesNo ? yesNo(q.text) : false, {}};
                // A text answer travels in the second field. A question that is neither yes/no nor
                // captioned "Nomear" gets `typed`.
                return app::Answer{false, q.caption == QStringLiteral("Nomear") ? name : typed};
            }));
        app::SetSettingsFolder(dir.path());
        QFile::remove(AddressBook::DefaultPath());  // each case starts with an empty book
        boards = testsupport::StartRoutedBoards(dir);
        // StartRoutedBoards returns an empty vector when one board fails to start, so this also
        // catches a partial start.
        ASSERT_EQ(boards.size(), 4u);
    }
    void TearDown() override {
        // The windows go first, while the responder and the settings folder are still the test's.
        // The responder's lambdas capture this fixture, so it has to be removed before the fixture
        // is destroyed.
        forms.reset();
        app::SetResponder(nullptr);
        app::SetSettingsFolder({});
    }
    // Can be called again within a case to play a restart, but `forms` must be reset first:
    // make_unique builds the new windows before the assignment destroys the old ones. A failed
    // ASSERT here leaves this helper, not the calling case.
    void Start() {
        forms = std::make_unique<Forms>(state);
        forms->frmPrincipal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&forms->frmPrincipal));
    }
    TfrmPrincipal& Main() { return forms->frmPrincipal; }
    TfrmConfiguracoes& Dialog() { return forms->frmConfiguracoes; }
    QString Status() { return Main().StatusText1->toolTip(); }  // whole, as a screen reader gets it
    // Types `range` into "Procurar por endereço…" (F6) and waits for the end.
    bool SearchFor(const QString& range) {
        typed = range;
        Main().activateWindow();
        if (!QTest::qWaitForWindowActive(&Main())) return false;
        QTest::keyClick(&Main(), Qt::Key_F6);
        // Relies on the key press having started the search before keyClick returns. A refused
        // range never runs, so the wait ends at once and the result is still true: true means that
        // no search is running, not that one took place.
        return QTest::qWaitFor([&] { return !Main().ByAddress->Running(); }, 10000);
    }
    // "key ip" of every row, sorted.
    std::vector<std::string> Rows() {
        // Slots count from 1 and table rows from 0, so slot 1 is read from row 0.
        std::vector<std::string> rows;
        for (int slot = 1; slot <= state.TotalEquipamentos; ++slot)
            rows.push_back(Main().vlstedtrEquipamentos->item(slot - 1, 0)->text().toStdString() + " " +
                           state.Equipamentos[slot].LocIPAdd);
        // Answers arrive in no fixed order, so sorting makes the list comparable. "(" sorts before
        // "0", which puts the "(console TCP)" rows ahead of the MAC addresses.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Gives the first matching slot, or 0 when there is none, which is free because slots start at
    // 1. Console rows share one key, so with two of them it is open which one is returned. A new
    // search refills the list, so a slot must be looked up again afterwards.
    int SlotOf(const std::string& key) {
        for (int slot = 1; slot <= state.TotalEquipamentos; ++slot)
            if (Main().vlstedtrEquipamentos->item(slot - 1, 0)->text().toStdString() == key) return slot;
        return 0;
    }
    void OpenRow(int row) {
        auto* list = Main().vlstedtrEquipamentos;
        // visualRect is in viewport coordinates, so the clicks go to the viewport and not to the
        // table itself.
        const QPoint centre = list->visualRect(list->model()->index(row - 1, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
    void Shot(QWidget* w, const char* name) {
        const QString folder = qEnvironmentVariable("ORVALIS_TEST_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        w->grab().save(folder + "/" + name + ".png");
    }
    // Boards are numbered from 1 as in their addresses, the vector from 0.
    QStringList Received(int board) const { return testsupport::ReceivedHex(*boards[board - 1]); }

    // Members are destroyed in reverse order: the folder, declared first, outlives the simulators
    // whose fleet files lie in it, and `state` outlives the windows that refer to it.
    QTemporaryDir dir;
    DeviceState state;
    std::vector<QString> errors;
    std::vector<std::unique_ptr<BoardPeer>> boards;
    std::unique_ptr<Forms> forms;
    QString typed;
    QString name;
    std::function<bool(const QString& question)> yesNo;
};

TEST_F(Routed, TheBroadcastFindsNothingTheSubnetFindsBoardsAndConsoles) {
    Start();
    // A status text marks the end of the first broadcast cycle. Before that, a count of 0 would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Status().isEmpty(); }, 6000));
    EXPECT_EQ(state.TotalEquipamentos, 0) << "no broadcast crosses the router";
    EXPECT_TRUE(Main().ByAddress->Parar->isVisible() == false);

    ASSERT_TRUE(SearchFor("10.1.0.0/24"));
    EXPECT_TRUE(errors.empty());
    // Board 3's broadcast answer stays behind the router and board 4 ignores unicast requests, so
    // both show up through their TCP port alone.
    EXPECT_THAT(Rows(), ::testing::ElementsAre("(console TCP) 10.1.0.23", "(console TCP) 10.1.0.24",
                                               "02:10:00:00:00:01 10.1.0.21", "02:10:00:00:00:02 10.1.0.22"));
    // The figures add up to the 254 host addresses of a /24: 2 boards + 2 consoles + 250 silent.
    EXPECT_THAT(Status().toStdString(),
                ::testing::StartsWith(
                    "2 placas por endereço; 2 consoles sem resposta de descoberta; 250 endereços sem resposta."));
    const int board = SlotOf("02:10:00:00:00:01");
    EXPECT_THAT(Main().ListActions->RowToolTip(board).toStdString(),
                ::testing::HasSubstr("encontrada em 10.1.0.21, por endereço"));
    EXPECT_THAT(Main().ListActions->RowToolTip(SlotOf("(console TCP)")).toStdString(),
                ::testing::HasSubstr("console TCP aberta em 10.1.0.2"));
    Shot(&Main(), "routed-main");

    // "Atualizar" searches the book (the subnet, now in it) beside the
    // broadcast.
    QTest::mouseClick(Main().btnAtualizar, Qt::LeftButton);
    // The click empties the list at once, so the 4 rows expected below come from new answers and
    // are not left over.
    EXPECT_EQ(state.TotalEquipamentos, 0);
    EXPECT_TRUE(Main().ByAddress->Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status().startsWith("2 placas por endereço"); }, 8000))
        << Status().toStdString();
    EXPECT_EQ(state.TotalEquipamentos, 4);
}

TEST_F(Routed, AConsoleRowOpensReadOnly) {
    Start();
    ASSERT_TRUE(SearchFor("10.1.0.23"));
    ASSERT_EQ(state.TotalEquipamentos, 1);
    OpenRow(1);
    ASSERT_TRUE(Dialog().isVisible());
    // Blanks held by the masked field are dropped before comparing.
    EXPECT_EQ(Dialog().medtLocIPAdd->text().remove(' ').toStdString(), "10.1.0.23");
    EXPECT_FALSE(Dialog().btnOk->isEnabled());
    EXPECT_FALSE(Dialog().btnReset->isEnabled());
    EXPECT_FALSE(Dialog().btnDefault->isEnabled());
    EXPECT_TRUE(Dialog().lblSomenteLeitura->isVisible());
    EXPECT_THAT(Dialog().lblSomenteLeitura->text().toStdString(), ::testing::StartsWith("Somente leitura"));
    // The message is evaluated only when the check fails, and then `errors` has a first element.
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    Shot(&Dialog(), "routed-console-dialog");
    QTest::mouseClick(Dialog().btnCancelar, Qt::LeftButton);
    // The pattern is the start of the datagram that carries a write, the same one looked for in
    // the next case. Board 3 must not have received one.
    EXPECT_TRUE(Received(3).filter(QRegularExpression("^4b542d5844")).isEmpty());
}

TEST_F(Routed, AWriteGoesByUnicastAndTheConfirmingSearchShowsIt) {
    Start();
    // Checked writes on: the board's address outside the PC's subnet is no
    // finding behind a router, so no question holds the write.
    Main().ListActions->VerificarEnvios->setChecked(true);
    QStringList questions;
    // Answers "no" and keeps the text, so an unexpected question would hold the write back and be
    // named in the failure message.
    yesNo = [&](const QString& text) {
        questions << text;
        return false;
    };
    // Board 2 is searched too, so that its lack of a write below says something: it was reachable
    // and listed.
    ASSERT_TRUE(SearchFor("10.1.0.21-10.1.0.22"));
    const int board = SlotOf("02:10:00:00:00:01");
    ASSERT_GT(board, 0);
    OpenRow(board);
    ASSERT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(Dialog().btnOk->isEnabled());
    EXPECT_FALSE(Dialog().lblSomenteLeitura->isVisible());
    Dialog().medtLocPor->setFocus();
    QTest::keyClick(Dialog().medtLocPor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Dialog().medtLocPor, "4001");
    QTest::mouseClick(Dialog().btnOk, Qt::LeftButton);
    // The lambda refers to the local `questions`, which is gone by the time TearDown closes the
    // windows.
    yesNo = nullptr;
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    ASSERT_FALSE(Dialog().isVisible());
    // The hex after the write's prefix, 021000000001, is board 1's MAC address 02:10:00:00:00:01
    // without its colons.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !Received(1).filter(QRegularExpression("^4b542d5844021000000001")).isEmpty(); }, 3000));
    EXPECT_TRUE(Received(2).filter(QRegularExpression("^4b542d5844")).isEmpty()) << "to board 1 alone";
    // The confirming search lists the board with what it took, and says so.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up on every poll, because the confirming search rebuilds the list. The slot
            // is 0 while the board is missing, and `s > 0` keeps that from being used as an index.
            const int s = SlotOf("02:10:00:00:00:01");
            return s > 0 && state.Equipamentos[s].LocPor == "4001" &&
                   Status().contains("respondeu com os valores enviados");
        },
        8000))
        << Status().toStdString();
}

TEST_F(Routed, EscapeStopsASearch) {
    Start();
    typed = "10.1.16.0/20";
    QTest::keyClick(&Main(), Qt::Key_F6);
    ASSERT_TRUE(Main().ByAddress->Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status().startsWith("Procurando por endereço: "); }, 3000));
    EXPECT_TRUE(Main().ByAddress->Parar->isVisible());
    Shot(&Main(), "routed-searching");
    QTest::keyClick(&Main(), Qt::Key_Escape);
    EXPECT_FALSE(Main().ByAddress->Running());
    EXPECT_FALSE(Main().ByAddress->Parar->isVisible());
    // The sum waits for the cycle's own end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().startsWith("Busca interrompida: 0 placas por endereço"); }, 6000))
        << Status().toStdString();
}

TEST_F(Routed, WhatCannotBeSearchedIsSaidAndNothingIsSent) {
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Status().isEmpty(); }, 6000));
    // A /19 holds 2^13 = 8192 addresses, twice the limit.
    ASSERT_TRUE(SearchFor("10.1.0.0/19"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].toStdString(), "'10.1.0.0/19' tem 8192 endereços; uma busca vai até 4096.");
    EXPECT_FALSE(Main().ByAddress->Running());
    // Nothing at all may have arrived: the first cycle's broadcast does not cross the router
    // either.
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Received(n).isEmpty()) << n;
}

TEST_F(Routed, TheBookBringsThemBackAfterARestartAndNamesThem) {
    Start();
    EXPECT_FALSE(Main().ByAddress->ProcurarNoCatalogo->isChecked()) << "an empty book";
    // Three addresses, of which .20 has no board, so two rows follow.
    ASSERT_TRUE(SearchFor("10.1.0.20-10.1.0.22"));
    EXPECT_TRUE(Main().ByAddress->ProcurarNoCatalogo->isChecked()) << "on once the book has entries";
    ASSERT_EQ(state.TotalEquipamentos, 2);

    // "Nomear…" on board 1's row.
    const int board = SlotOf("02:10:00:00:00:01");
    Main().vlstedtrEquipamentos->setCurrentCell(board - 1, 0);
    // Set before the trigger, since the responder hands it out while "Nomear" is running.
    name = QString::fromUtf8("Painel 3 — sala");
    Main().ByAddress->Nomear->trigger();
    EXPECT_THAT(Main().ListActions->RowToolTip(board).toStdString(), ::testing::StartsWith("Nome: Painel 3 — sala\n"));

    // A restart of the program: the first cycle brings them back by the book.
    forms.reset();
    // Cleared after the windows are gone and before new ones exist. The settings folder stays, so
    // the two boards can come back only through the saved book.
    state = DeviceState{};
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.TotalEquipamentos == 2; }, 6000)) << Status().toStdString();
    EXPECT_THAT(Rows(), ::testing::ElementsAre("02:10:00:00:00:01 10.1.0.21", "02:10:00:00:00:02 10.1.0.22"));
    // And every "Atualizar" does so too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Main().ByAddress->Running() && !Status().isEmpty(); }, 6000));
    QTest::mouseClick(Main().btnAtualizar, Qt::LeftButton);
    EXPECT_EQ(state.TotalEquipamentos, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.TotalEquipamentos == 2; }, 6000));
    EXPECT_THAT(Main().ListActions->RowToolTip(SlotOf("02:10:00:00:00:01")).toStdString(),
                ::testing::HasSubstr("Nome: Painel 3 — sala"));

    // The command line reads the same book (once the window has let the
    // reply port go).
    forms.reset();
    QProcess orvalis;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // SetSettingsFolder acts inside this process, so the child program is told the folder through
    // its environment.
    env.insert(app::kSettingsFolderVariable, QFileInfo(AddressBook::DefaultPath()).absolutePath());
    orvalis.setProcessEnvironment(env);
    orvalis.start(QStringLiteral(ORVALIS_PROGRAM), {"discover", "--to", "10.1.0.21", "-f", "json"});
    ASSERT_TRUE(orvalis.waitForFinished(10000));
    const QJsonArray found = QJsonDocument::fromJson(orvalis.readAllStandardOutput()).array();
    ASSERT_EQ(found.size(), 1);
    // The fleet file gives the simulator no name, so this one can only come from the book.
    EXPECT_EQ(found[0].toObject()["name"].toString(), QString::fromUtf8("Painel 3 — sala"));
}

TEST_F(Routed, ADamagedBookIsKeptAsideAndSaidOnce) {
    // No book has been saved yet, so its folder may not exist, and QFile does not create folders.
    QDir().mkpath(QFileInfo(AddressBook::DefaultPath()).absolutePath());
    QFile book(AddressBook::DefaultPath());
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    // The closing brace is left out, which makes the JSON invalid. It is written before Start() so
    // that the program meets it when it first loads the book.
    book.write("{\"format\": \"orvalis-catalogo\"");
    book.close();
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Status().isEmpty(); }, 6000));
    EXPECT_THAT(Status().toStdString(), ::testing::StartsWith("Catálogo de endereços ilegível (JSON inválido"));
    EXPECT_TRUE(QFileInfo::exists(AddressBook::DefaultPath() + ".danificado"));
    QFile::remove(AddressBook::DefaultPath() + ".danificado");
    // With the damaged file put aside, the second cycle reports its ordinary result in place of
    // the warning.
    QTest::mouseClick(Main().btnAtualizar, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Status().isEmpty(); }, 6000));
    EXPECT_THAT(Status().toStdString(), ::testing::StartsWith("Nenhum equipamento respondeu")) << "said once";
}

}  // namespace
}  // namespace orvalis::config
