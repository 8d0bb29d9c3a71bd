// The main window with its real endpoints, list and wait dialog, inside the
// test's private network namespace; a board peer answers on loopback.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolTip>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <vector>

#include <gmock/gmock.h>

#include "../../support/ErrorBoxes.h"
#include "../../support/AccessibleNames.h"
#include "../../support/CaptionsFit.h"
#include "../../support/WithinReach.h"
#include "../protocol/UdpPeer.h"
#include "protocol/Adapters.h"
#include "discovery/DeviceListActions.h"
#include "discovery/Forms.h"
#include "discovery/StatusText.h"
#include "StatusFit.h"
#include "qtcore/UserSettings.h"
#include "app/ErrorBox.h"
#include "discovery/untAguarde.h"
#include "discovery/untPrincipal.h"
#include "../../support/ReplyRecord.h"

namespace orvalis::config {
namespace {

using orvalis::testsupport::Describe;
using testsupport::UdpPeer;

std::string Reply(int board) {
    // Keeps the last byte within 0 to 255. Numbers from 256 on wrap round: 300 & 0xFF is 44, so
    // Reply(300) equals Reply(44).
    const int b = board & 0xFF;
    return orvalis::testsupport::ReplyRecord({{5, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, b}}, {29, {192, 168, 0, b}}});
}

class MainWindowTest : public ::testing::Test {
protected:
    DeviceState state;
    UdpPeer board;  // stands for the boards' port
    std::vector<QString> errors;
    // Counts the calls to the settings callback, which stands in for the real dialog; a test sees
    // that a device was opened by this number going up.
    int opened = 0;
    std::unique_ptr<TfrmPrincipal> window;
    std::unique_ptr<TfrmAguarde> aguarde;

    QTemporaryDir settings;  // the user's choices, kept apart from the real user's

    void SetUp() override {
        app::SetSettingsFolder(settings.path());
        app::SetResponder(orvalis::testsupport::ErrorBoxes([this](const QString& caption, const QString& text) {
            EXPECT_EQ(caption, "Orvalis Line, Ethernet Config");
            errors.push_back(text);
        }));
    }
    void TearDown() override {
        app::SetResponder(nullptr);
        app::SetSettingsFolder({});
    }

    // Called by the tests and not by SetUp, because some need a particular reply port or must
    // arrange something first. With port 0 the system picks a free one, which is why the tests
    // read the actual number back from IdUDPServer1().Port().
    void Make(std::uint16_t replyPort = 0) {
        // Requests go to the broadcast address at the peer's port, so the peer receives what a
        // board would.
        window = std::make_unique<TfrmPrincipal>(state, EndpointAddresses{kBroadcastAddress, board.Port(), replyPort});
        aguarde = std::make_unique<TfrmAguarde>(window.get());
        window->SetWaitDialog(aguarde.get());
        window->SetOpenSettings([this] { ++opened; });
    }

    QTableWidget* List() { return window->vlstedtrEquipamentos; }
    // One string per row, MAC and IP joined by a space. An empty list still has its blank row,
    // whose two empty cells give " ", so the tests compare with QStringList{" "} and not with an
    // empty list.
    QStringList Rows() {
        QStringList rows;
        for (int r = 0; r < List()->rowCount(); ++r)
            rows << List()->item(r, 0)->text() + " " + List()->item(r, 1)->text();
        return rows;
    }
    // Rows are counted from 1 here, as in EquipamentoAtual, while the model counts from 0: row 3
    // is model index 2. The point is in viewport coordinates, so mouse events made from it must go
    // to the viewport and not to the table itself.
    QPoint RowCentre(int row) { return List()->visualRect(List()->model()->index(row - 1, 0)).center(); }
    void Click(int row) { QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(row)); }
    void DoubleClick(QPoint at) { QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at); }

    // Waits for the discovery request at the board port and answers it.
    bool AnswerRequest(const std::string& answer) {
        std::optional<testsupport::Received> request;
        // Polls with Receive(0) so that qWaitFor can run the event loop between tries; the
        // window's own timers and sockets need that loop to get the request out.
        if (!QTest::qWaitFor([&] { return (request = board.Receive(0)).has_value(); }, 3000)) return false;
        // EXPECT and not ASSERT, because ASSERT returns void and cannot be used in a function that
        // returns bool.
        EXPECT_EQ(request->bytes, "KT-XL");
        // Returns without waiting for the window to read the answer. The caller has to wait for
        // the row, the total or the status text before checking it.
        board.SendTo(window->IdUDPServer1().Port(), answer);
        return true;
    }
};

TEST_F(MainWindowTest, HasItsCaptionsAndGeometry) {
    Make();
    EXPECT_EQ(window->windowTitle(), "Orvalis Line, Ethernet Config - Versão 1.0.0.0");
    const int menuHeight = window->menuBar()->sizeHint().height();
    EXPECT_EQ(window->size(), QSize(624, 422 + menuHeight));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    const auto menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), "Arquivo");
    QStringList arquivo;  // what shows of it while no search by address runs
    for (QAction* a : menus[0]->menu()->actions())
        if (a->isVisible()) arquivo << a->text();
    EXPECT_EQ(arquivo, (QStringList{"Procurar por endereço…", "Procurar também no catálogo", "", "&Sair"}));
    EXPECT_EQ(menus[0]->menu()->actions().back()->text(), "&Sair");
    EXPECT_EQ(window->statusBar()->height(), 19);

    auto* pages = window->findChild<QTabWidget*>("PageControl1");
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->count(), 1);
    EXPECT_EQ(pages->tabText(0), "Equipamentos");
    EXPECT_EQ(window->btnAtualizar->text(), "Atualizar");
    EXPECT_EQ(window->btnAtualizar->geometry(), QRect(6, 8, 75, 25));
    EXPECT_EQ(window->btnAtualizar->toolTip(), "Atualizar lista de equipamentos presentes na rede");
    EXPECT_EQ(window->findChild<QWidget*>("Panel2")->width(), 86);

    EXPECT_EQ(List()->horizontalHeaderItem(0)->text(), "Endereço MAC");
    EXPECT_EQ(List()->horizontalHeaderItem(1)->text(), "Endereço IP");
    EXPECT_EQ(List()->columnWidth(0), 264);
    EXPECT_EQ(List()->columnWidth(1), 256);
    EXPECT_EQ(List()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(Rows(), QStringList{" "});  // one blank row
    EXPECT_EQ(List()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(List()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(List()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(List()->showGrid());

    EXPECT_EQ(aguarde->windowTitle(), "Aguarde...");
    EXPECT_EQ(aguarde->size(), QSize(292, 66));
    EXPECT_FALSE(aguarde->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
    EXPECT_EQ(aguarde->Label1->text(), "Aguarde, localizando equipamentos na rede...");
    EXPECT_EQ(aguarde->ProgressBar1->geometry(), QRect(11, 33, 270, 17));
    EXPECT_EQ(aguarde->ProgressBar1->maximum(), 2);
}

TEST_F(MainWindowTest, SelectionReportsClicksKeysAndEmptying) {
    Make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Six separate answers give six rows and not seven: the first one takes the place of the blank
    // row.
    for (int b = 1; b <= 6; ++b) window->IdUDPServer1UDPRead(Reply(b));
    ASSERT_EQ(List()->rowCount(), 6);
    EXPECT_EQ(Rows().front(), "00:1A:2B:3C:4D:01 192.168.0.1");

    Click(3);
    EXPECT_EQ(state.EquipamentoAtual, 3);
    // Cleared so that the next check can tell a fresh report from the value left by the first
    // click.
    state.EquipamentoAtual = 0;
    Click(3);  // the current row again: still reported
    EXPECT_EQ(state.EquipamentoAtual, 3);
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(state.EquipamentoAtual, 4);
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(state.EquipamentoAtual, 5);
    // Up goes from row 5 to 4 and Down back to 5, so the final 5 is reported by a move and is not
    // just left over.
    QTest::keyClick(List(), Qt::Key_Up);
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(state.EquipamentoAtual, 5);

    // A refresh with row 5 current moves to the blank row 1 and reports it.
    window->btnAtualizarClick();
    EXPECT_EQ(state.EquipamentoAtual, 1);
    EXPECT_EQ(state.TotalEquipamentos, 0);
    EXPECT_EQ(Rows(), QStringList{" "});
    EXPECT_EQ(List()->currentRow(), 0);
}

TEST_F(MainWindowTest, DoubleClickOpensTheDialogOnlyOnADevice) {
    Make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->btnAtualizarClick();

    // The row exists and can be clicked, but TotalEquipamentos is 0, so there is no device to
    // open.
    DoubleClick(RowCentre(1));  // the blank row of an empty list
    EXPECT_EQ(opened, 0);

    for (int b = 1; b <= 4; ++b) window->IdUDPServer1UDPRead(Reply(b));
    DoubleClick(RowCentre(3));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(state.EquipamentoAtual, 3);

    // Below the last row: the current row stays, and it holds a device.
    const QPoint below(RowCentre(4).x(), List()->viewport()->height() - 3);
    // Makes sure the point hits no row. If the list grew or its rows became taller, the
    // double-click below would land on a device and the test would check something else.
    ASSERT_FALSE(List()->indexAt(below).isValid());
    DoubleClick(below);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(state.EquipamentoAtual, 3);

    // A refresh before any board answered: nothing opens anywhere.
    window->btnAtualizarClick();
    // The refresh has moved the current row from 3 to the blank row 1, so neither a double-click
    // on it nor one below the rows has a device to open.
    DoubleClick(RowCentre(1));
    DoubleClick(below);
    EXPECT_EQ(opened, 2);
}

// At start-up the blank row 1 is current and the first cycle removes no
// device row: nothing is reported, so once boards have answered a
// double-click on the title row still opens nothing.
TEST_F(MainWindowTest, TitleRowDoubleClickBeforeAnySelectionOpensNothing) {
    Make();
    window->show();  // starts the first cycle on the real endpoints
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The visible wait dialog shows that the first cycle is under way before the peer answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return aguarde->isVisible(); }, 2000));
    // Two records in one datagram: both must be listed, which the total of 2 confirms.
    ASSERT_TRUE(AnswerRequest(Reply(1) + Reply(2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.TotalEquipamentos == 2; }, 3000));
    EXPECT_EQ(state.EquipamentoAtual, 0);
    EXPECT_EQ(List()->currentRow(), 0);
    // The title row is a widget of its own with its own viewport. A current row exists at this
    // point, but EquipamentoAtual is still 0, and that is what keeps the dialog closed.
    QTest::mouseDClick(List()->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(state.EquipamentoAtual, 0);
}

// The first device row current: a refresh leaves row 1 current, so it is not
// reported, and the list opens nothing until a board has answered.
TEST_F(MainWindowTest, ARefreshWithRowOneCurrentReportsNothing) {
    Make();
    for (int b = 1; b <= 3; ++b) window->IdUDPServer1UDPRead(Reply(b));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->btnAtualizarClick();
    for (int b = 1; b <= 3; ++b) window->IdUDPServer1UDPRead(Reply(b));
    // Row 1 is already current after the refresh without having been reported; the click is what
    // brings EquipamentoAtual to 1.
    Click(1);
    ASSERT_EQ(state.EquipamentoAtual, 1);
    state.EquipamentoAtual = 7;  // were row 1 reported again, this would be 1
    window->btnAtualizarClick();
    EXPECT_EQ(state.EquipamentoAtual, 7);
    EXPECT_EQ(List()->currentRow(), 0);
}

// The keys of the main window: Enter opens a device row like a double-click,
// F5 refreshes, F10 opens "Arquivo", Tab goes between the list and
// "Atualizar".
class MainWindowKeys : public MainWindowTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it redirects the settings file and the error boxes,
        // which must be in place before Make() builds the window.
        MainWindowTest::SetUp();
        Make();
        window->show();
        // A widget has keyboard focus only in an active window; without this the hasFocus checks
        // would fail even with the right tab order.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Empties the list first, so the three answers fill rows 1 to 3 whatever the first cycle
        // did.
        window->btnAtualizarClick();
        for (int b = 1; b <= 3; ++b) window->IdUDPServer1UDPRead(Reply(b));
        List()->setFocus();
        ASSERT_TRUE(List()->hasFocus());
    }
};

TEST_F(MainWindowKeys, EnterOpensTheCurrentDeviceRowOnly) {
    // The main key arrives as Key_Return without a modifier, the keypad's as Key_Enter with
    // KeypadModifier. They are different key codes, so both are tried.
    for (const Qt::KeyboardModifiers keypad : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::KeypadModifier}}) {
        SCOPED_TRACE(keypad ? "keypad Enter" : "Enter");
        // The count and the list start afresh in each pass, so the keypad pass does not depend on
        // what the first one left.
        opened = 0;
        window->btnAtualizarClick();
        for (int b = 1; b <= 3; ++b) window->IdUDPServer1UDPRead(Reply(b));
        // setCurrentCell counts from 0, so cell 1 is row 2.
        List()->setCurrentCell(1, 0);  // row 2, reported
        ASSERT_EQ(state.EquipamentoAtual, 2);
        QTest::keyClick(List(), keypad ? Qt::Key_Enter : Qt::Key_Return, keypad);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(state.EquipamentoAtual, 2);

        // After a refresh the blank row is current and holds no device.
        window->btnAtualizarClick();
        // The count stays at 1 from the earlier press; a blank row that opened something would
        // make it 2.
        QTest::keyClick(List(), keypad ? Qt::Key_Enter : Qt::Key_Return, keypad);
        EXPECT_EQ(opened, 1);
    }
}

TEST_F(MainWindowKeys, EnterOnTheFirstRowBeforeAnySelectionOpensIt) {
    // Recreates the state where row 1 is current but was not reported. Enter has to report the row
    // itself before opening, unlike a double-click on the title row, which opens nothing while the
    // value is 0.
    state.EquipamentoAtual = 0;
    ASSERT_EQ(List()->currentRow(), 0);
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(state.EquipamentoAtual, 1);
}

TEST_F(MainWindowKeys, F5RunsAtualizar) {
    ASSERT_EQ(state.TotalEquipamentos, 3);
    QTest::keyClick(List(), Qt::Key_F5);
    // Checked with no wait in between: the list is emptied during the key press itself.
    EXPECT_EQ(state.TotalEquipamentos, 0);
    EXPECT_EQ(Rows(), QStringList{" "});
    std::optional<testsupport::Received> request;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (request = board.Receive(0)).has_value(); }, 3000));
}

TEST_F(MainWindowKeys, F10OpensTheArquivoMenu) {
    QMenu* arquivo = window->menuBar()->actions().at(0)->menu();
    ASSERT_FALSE(arquivo->isVisible());
    QTest::keyClick(List(), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arquivo->isVisible(); }, 2000));
    EXPECT_EQ(arquivo->title(), "Arquivo");
    // Closes the popup again, since an open menu would hold the keyboard for whatever follows.
    QTest::keyClick(arquivo, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !arquivo->isVisible(); }, 2000));
}

TEST_F(MainWindowKeys, TabGoesBetweenTheListAndAtualizar) {
    List()->setCurrentCell(0, 0);
    struct Step {
        Qt::KeyboardModifiers modifiers;
        QWidget* from;
        QWidget* to;
    };
    // The steps form a chain: the widget one step ends on is where the next begins, starting from
    // the list that SetUp focused. Forward goes list, button, list, and Shift+Tab takes the same
    // two hops.
    const Step steps[] = {{Qt::NoModifier, List(), window->btnAtualizar},
                          {Qt::NoModifier, window->btnAtualizar, List()},
                          {Qt::ShiftModifier, List(), window->btnAtualizar},
                          {Qt::ShiftModifier, window->btnAtualizar, List()}};
    for (const Step& step : steps) {
        ASSERT_TRUE(step.from->hasFocus());
        QTest::keyClick(step.from, Qt::Key_Tab, step.modifiers);
        EXPECT_TRUE(step.to->hasFocus()) << (QApplication::focusWidget() ? Describe(QApplication::focusWidget()) : "");
        // Stops at the first wrong hop; the later steps start from a widget that does not have the
        // focus and would tell nothing new.
        if (!step.to->hasFocus()) return;
    }
    EXPECT_EQ(List()->currentRow(), 0);  // Tab moved no row
}

TEST_F(MainWindowTest, FindsBoardsThatAnswerOnTheRealEndpoints) {
    Make();
    window->show();
    // Both endpoints are open as soon as show() returns, with no event loop run in between.
    ASSERT_TRUE(window->IdUDPClient1().IsActive());
    ASSERT_TRUE(window->IdUDPServer1().IsActive());
    EXPECT_TRUE(errors.empty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return aguarde->isVisible(); }, 2000));
    ASSERT_TRUE(AnswerRequest(Reply(1)));
    // A second datagram in the same cycle adds to the list: one board from the first and two from
    // this one make three rows in order of arrival.
    board.SendTo(window->IdUDPServer1().Port(), Reply(2) + Reply(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return List()->rowCount() == 3 && state.TotalEquipamentos == 3; }, 3000));
    EXPECT_EQ(Rows(), (QStringList{"00:1A:2B:3C:4D:01 192.168.0.1", "00:1A:2B:3C:4D:02 192.168.0.2",
                                   "00:1A:2B:3C:4D:03 192.168.0.3"}));
    // 2 is the bar's maximum, so this waits for it to be full.
    EXPECT_TRUE(QTest::qWaitFor([&] { return aguarde->ProgressBar1->value() == 2; }, 1000));

    // The wait dialog closes about 3.1 s after the start; a later answer
    // still adds its row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !aguarde->isVisible(); }, 4000));
    board.SendTo(window->IdUDPServer1().Port(), Reply(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return List()->rowCount() == 4; }, 3000));
    // Equipamentos is indexed from 1, like the rows, so the fourth board is at index 4.
    EXPECT_EQ(state.Equipamentos[4].LocIPAdd, "192.168.0.4");
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, HeldReplyPortShowsTheBindErrorAndStartsNoCycle) {
    // Takes a port before the window is built and keeps it, so the window's own bind on the same
    // port must fail.
    UdpPeer holder;
    Make(holder.Port());
    window->show();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Could not bind socket. Address and port are already in use.");
    // The sending side is independent of the reply port and opens all the same.
    EXPECT_TRUE(window->IdUDPClient1().IsActive());
    EXPECT_FALSE(window->IdUDPServer1().IsActive());
    // No cycle ran: the list was never emptied, so nothing was reported.
    EXPECT_EQ(state.EquipamentoAtual, 0);
    EXPECT_EQ(Rows(), QStringList{" "});

    // "Atualizar" still broadcasts; no answer can arrive.
    window->btnAtualizarClick();
    std::optional<testsupport::Received> request;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (request = board.Receive(0)).has_value(); }, 3000));
    EXPECT_EQ(request->bytes, "KT-XL");
    // The port belongs to the holder, so this answer reaches the holder's socket and the window's
    // total stays at 0.
    holder.SendTo(holder.Port(), Reply(1));
    EXPECT_EQ(state.TotalEquipamentos, 0);
}

// The whole status text once the latest cycle's wait dialog has closed: the
// label's, or its tooltip's when the label shows some parts shortened.
QString StatusAfterTheCycle(TfrmPrincipal& window) {
    if (!QTest::qWaitFor([&] { return !window.StatusText1->text().isEmpty(); }, 5000)) return "(none)";
    EXPECT_EQ(window.statusBar()->accessibleName(), window.StatusText1->toolTip());
    EXPECT_EQ(window.StatusText1->accessibleName(), window.StatusText1->toolTip());
    return window.StatusText1->toolTip();
}

// Linux gives the process name in this file with a newline at the end, hence the trim. Where the
// file cannot be opened the result is empty, and the caller then expects the wording without a
// name.
std::string OwnProcessName() {
    QFile comm("/proc/self/comm");
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return comm.readAll().trimmed().toStdString();
}

TEST_F(MainWindowTest, StatusTextSaysHowManyAnsweredOrWhatToCheckWhenNoneDid) {
    Make();
    window->show();
    // The text sits beside the 60-pixel panel, which stays where it was.
    auto* panel = window->statusBar()->findChildren<QLabel*>().at(0);
    EXPECT_EQ(panel->width(), 60);
    // The panel was found merely as the first label in the bar; this confirms it is not the status
    // text itself.
    EXPECT_NE(panel, window->StatusText1);
    EXPECT_TRUE(window->StatusText1->text().isEmpty());  // a cycle runs

    ASSERT_TRUE(AnswerRequest(Reply(1) + Reply(2)));
    EXPECT_EQ(StatusAfterTheCycle(*window), "2 equipamentos responderam.");
    // The panel's last pixel is x + width - 1, so the text has to start at the panel's right edge
    // or beyond: for a panel at x 0 and 60 wide, at 60 or more.
    EXPECT_GT(window->StatusText1->x(), panel->x() + panel->width() - 1);
    // An answer after the wait dialog closed counts too.
    board.SendTo(window->IdUDPServer1().Port(), Reply(3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->StatusText1->text() == "3 equipamentos responderam."; }, 3000));

    window->btnAtualizarClick();
    ASSERT_TRUE(AnswerRequest(Reply(4)));
    // The count starts again with each cycle: one board answered this time, so the text says 1 and
    // not 4, and uses the singular.
    EXPECT_EQ(StatusAfterTheCycle(*window), "1 equipamento respondeu.");

    window->btnAtualizarClick();
    // Cleared during the click, so an old result is not shown while the new cycle runs.
    EXPECT_TRUE(window->StatusText1->text().isEmpty());
#ifdef Q_OS_WIN
    const QString causes = "Verifique cabo, adaptador e firewall (porta UDP " +
                           QString::number(window->IdUDPServer1().Port()) + ").";
#else
    const QString causes = "Verifique o cabo de rede e o adaptador de rede.";
#endif
    EXPECT_EQ(StatusAfterTheCycle(*window), "Nenhum equipamento respondeu. " + causes);
    EXPECT_EQ(Rows(), QStringList{" "});
    EXPECT_TRUE(errors.empty());
}

// The texts a technician must read whole fit the bar beside its panel at the
// window's own size, the Windows wording and a named holder included; a
// longer one is whole in the tooltip.
TEST_F(MainWindowTest, TheStatusTextsFitTheStatusBar) {
    Make();
    window->show();
    // Measures with the label's own font, since a width taken in another font would say nothing
    // about this bar.
    const QFontMetrics metrics(window->StatusText1->font());
    // A finished cycle with no answers is the base case; the other three copy it and change only
    // what makes their text different.
    StatusFacts none;
    none.cycleClosed = true;
    none.replyPort = 49401;
    StatusFacts windows = none;
    windows.windows = true;
    StatusFacts held = none;
    held.listening = false;
    // The holder's name becomes part of the text, so its length counts towards the width.
    held.portHolder = "OrvalisConfig";
    StatusFacts many = none;
    // More answers than listed rows gives the longer wording that names both numbers.
    many.answered = 300;
    many.listed = 255;
    for (const StatusFacts& facts : {none, windows, held, many}) {
        const QString text = QString::fromStdString(StatusText(facts));
        EXPECT_LE(metrics.horizontalAdvance(text), window->StatusText1->contentsRect().width()) << text.toStdString();
    }
    board.SendTo(window->IdUDPServer1().Port(), Reply(1));
    ASSERT_FALSE(StatusAfterTheCycle(*window).isEmpty());
    EXPECT_EQ(window->StatusText1->toolTip(), window->StatusText1->text());
}

TEST_F(MainWindowTest, MoreAnswersThanSlotsAreCountedAndTheListKeepsTheFirst255) {
    Make();
    window->show();
    std::string answers;
    // Boards 257 to 300 wrap to the last bytes 1 to 44 and so repeat earlier records. They still
    // count, because repeated answers are not merged.
    for (int b = 1; b <= 300; ++b) answers += Reply(b);
    // A record is 65 bytes long, so this cuts the 19500 bytes into three reads of 100 whole
    // records, starting at bytes 0, 6500 and 13000. A cut inside a record would spoil the count.
    for (int first = 0; first < 300; first += 100) window->IdUDPServer1UDPRead(answers.substr(first * 65, 100 * 65));
    // The list stops at 255 while the count goes on, so the status text below can still say 300.
    EXPECT_EQ(state.TotalEquipamentos, 255);
    EXPECT_EQ(List()->rowCount(), 255);
    EXPECT_EQ(StatusAfterTheCycle(*window), "300 equipamentos responderam; a lista mostra os primeiros 255 de 300.");
}

TEST_F(MainWindowTest, AHeldPortIsNamedAndAtualizarOpensTheListenerOnceItIsFree) {
    auto holder = std::make_unique<UdpPeer>();
    // Kept in a variable because the holder is destroyed later and the number is still needed
    // after that.
    const std::uint16_t port = holder->Port();
    Make(port);
    window->show();
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_FALSE(window->IdUDPServer1().IsActive());
    const std::string name = OwnProcessName();  // the holder lives in this process
    const QString held = "Porta UDP " + QString::number(port) + " em uso por " +
                         (name.empty() ? u"outro programa"_qs : QString::fromStdString(name)) +
                         ": feche-o e clique em \"Atualizar\".";
    EXPECT_EQ(window->StatusText1->text(), held);
    EXPECT_EQ(window->statusBar()->accessibleName(), held);

    // Still held: the text stays, no second box.
    window->btnAtualizarClick();
    EXPECT_FALSE(window->IdUDPServer1().IsActive());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(window->StatusText1->text(), held);
    // Takes this request off the peer, so that AnswerRequest further down sees the one sent after
    // the port was freed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.Receive(0).has_value(); }, 3000));

    // Freed: "Atualizar" opens it and the cycle lists what answers.
    holder.reset();
    window->btnAtualizarClick();
    ASSERT_TRUE(window->IdUDPServer1().IsActive());
    // The listener has to come back on the port it was set to, not on some free one, or the
    // boards' answers would miss it.
    EXPECT_EQ(window->IdUDPServer1().Port(), port);
    ASSERT_TRUE(AnswerRequest(Reply(1)));
    EXPECT_EQ(StatusAfterTheCycle(*window), "1 equipamento respondeu.");
    EXPECT_EQ(Rows(), QStringList{"00:1A:2B:3C:4D:01 192.168.0.1"});
    // Still the one box from start-up: neither the failed retry nor the successful one added
    // another.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MainWindowTest, WaitDialogIsCentredOnTheScreenFirstThenOverTheMainWindow) {
    Make();
    // The first showing is centred on the full screen geometry and does not depend on where the
    // main window is.
    const QRect screen = aguarde->screen()->geometry();
    aguarde->show();
    EXPECT_EQ(aguarde->pos(), QPoint((screen.width() - aguarde->frameGeometry().width()) / 2,
                                     (screen.height() - aguarde->frameGeometry().height()) / 2));
    aguarde->hide();
    window->move(100, 50);
    aguarde->show();
    const QPoint mainTopLeft = window->frameGeometry().topLeft();
    // The offset centres the 292 x 66 dialog over the 624 x 422 design area: (624 - 292) / 2 = 166
    // and (422 - 66) / 2 = 178.
    EXPECT_EQ(aguarde->pos(), mainTopLeft + QPoint(166, 178));
}

// Where its design place (over the main window) would put part of the wait
// dialog beyond the screen's edge, it moves just enough to be all on it.
TEST_F(MainWindowTest, WaitDialogOverAMainWindowAtTheEdgeStaysOnTheScreen) {
    Make();
    aguarde->show();  // the first showing is centred
    aguarde->hide();
    const QRect area = aguarde->screen()->availableGeometry();
    // With the offset of 166 and 178 the dialog would reach 166 + 292 = 458 pixels right of the
    // window's left edge, where only about 300 are left, and would start 178 below its top, where
    // about 150 are left. Both directions therefore need correcting.
    window->move(area.right() - 300, area.bottom() - 150);
    aguarde->show();
    const QRect frame = aguarde->frameGeometry();
    EXPECT_TRUE(area.contains(frame));
    // Touching the edge exactly shows that the dialog was moved no further than needed; contains()
    // alone would also accept a dialog moved to the middle.
    EXPECT_EQ(frame.right(), area.right());
    EXPECT_EQ(frame.bottom(), area.bottom());
}

// The main window is centred on the screen where it fits, and at the top
// left of the available area where the screen is smaller (CTest runs this on
// a 600 x 400 screen too).
TEST_F(MainWindowTest, MainWindowCentredWhereItFitsElseAtTheTopLeft) {
    Make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen = window->screen()->geometry();
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The variable holds the expected size as width x height, such as 600x400. The check makes
    // sure the run really got that screen, or the small-screen branch below would go untested
    // without notice.
    if (qEnvironmentVariableIsSet("ORVALIS_TEST_SCREEN")) {
        EXPECT_EQ(QString::number(area.width()) + u'x' + QString::number(area.height()),
                  qEnvironmentVariable("ORVALIS_TEST_SCREEN"));
    }
    // Both directions must fit for centring. On a 600 x 400 screen the 624-pixel window is already
    // too wide, so the other branch applies.
    if (frame.width() <= area.width() && frame.height() <= area.height()) {
        // The centre is that of the whole screen, not of the available area; the next check makes
        // sure the window still lies inside that area.
        EXPECT_EQ(frame.topLeft(),
                  QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
        EXPECT_TRUE(area.contains(frame));
    } else {
        EXPECT_EQ(frame.topLeft(), area.topLeft());
    }
}

TEST_F(MainWindowTest, ScreenFitEveryControlWithinReach) {
    Make();
    // Taken before show(), so it is the size the window was designed with and not one fitted to
    // the screen.
    const QSize design(window->width(), window->height());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    test::ExpectEveryControlWithinReach(window.get(), design);
}

// Every part of the status text readable in the bar at the run's scale
// (96, 120 and 144 DPI in the screen-fit runs), with the program's font.
TEST_F(MainWindowTest, EveryCaptionRunAlsoFitsEveryPartOfTheStatusText) {
    QApplication::setFont(ProgramFont());
    Make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const bool windows : {false, true})
        for (const auto& [name, facts] : StatusFactsWithEveryPart(windows)) {
            SCOPED_TRACE(name);
            ExpectEveryPartInTheBar(window->StatusText1, facts);
        }
    QApplication::setFont(QFont());
}

TEST_F(MainWindowTest, EveryCaptionFitsItsControl) {
    // Set before Make(), so the controls are built and laid out with the font the program uses.
    QApplication::setFont(ProgramFont());
    Make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    test::ExpectCaptionsFit(window.get());
    QApplication::setFont(QFont());
}

TEST_F(MainWindowTest, EscapeDoesNotHideTheWaitDialog) {
    Make();
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return aguarde->isVisible(); }, 2000));
    // A Qt dialog normally closes on Escape, so staying visible means the key is handled
    // specially.
    QTest::keyClick(aguarde.get(), Qt::Key_Escape);
    EXPECT_TRUE(aguarde->isVisible());
    // A key the bar does not use passes on to its parent, so Escape must be stopped on that path
    // as well.
    QTest::keyClick(aguarde->ProgressBar1, Qt::Key_Escape);
    EXPECT_TRUE(aguarde->isVisible());
}

TEST_F(MainWindowTest, SairEndsAtOnceWithTheWaitDialogShowing) {
    Make();
    QSignalSpy closed(window.get(), &TfrmPrincipal::Closed);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return aguarde->isVisible(); }, 2000));
    // trigger() runs the action directly, and the checks follow without an event loop: closing may
    // not wait for the cycle or the dialog to finish.
    window->Sair1->trigger();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IdUDPClient1().IsActive());
    EXPECT_FALSE(window->IdUDPServer1().IsActive());
}

TEST_F(MainWindowTest, EveryControlHasAnAccessibleName) {
    Make();
    auto* pages = window->findChild<QTabWidget*>("PageControl1");
    ASSERT_TRUE(pages);
    orvalis::testsupport::ExpectAccessibleNames(
        window.get(), {{window->btnAtualizar, "Atualizar"}, {List(), "Equipamentos"}, {pages->tabBar(), "Páginas"}});
}

TEST_F(MainWindowTest, WaitDialogBarIsNamedByItsLabel) {
    Make();
    // The bar has no caption of its own, so the name expected here is the text of Label1.
    orvalis::testsupport::ExpectAccessibleNames(
        aguarde.get(), {{aguarde->ProgressBar1, "Aguarde, localizando equipamentos na rede..."}});
}

// ------------------------------------------------ the list's menu, keys, tips

class DeviceListTest : public MainWindowTest {
protected:
    // The loopback adapter's index is looked up on the running system, because it is not the same
    // on every machine. Answers carrying it can then be matched to a real adapter.
    std::uint32_t loopback = 0;

    void SetUp() override {
        MainWindowTest::SetUp();
        for (const auto& a : ListAdapters())
            if (a.loopback) loopback = a.index;
        Make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Three boards that answered on loopback.
    void ThreeBoards() {
        window->btnAtualizarClick();
        for (int b = 1; b <= 3; ++b)
            window->IdUDPServer1UDPRead(
                Reply(b), Arrival{0xC0A80000u + static_cast<std::uint32_t>(b), 49400, loopback, 0x7F000001});
    }
    DeviceListActions& Actions() { return *window->ListActions; }
    // Opens the context menu as a right click on that row would.
    QMenu* ContextMenu(int row) {
        Click(row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, RowCentre(row),
                                List()->viewport()->mapToGlobal(RowCentre(row)));
        QCoreApplication::sendEvent(List()->viewport(), &event);
        return Actions().Menu;
    }
    void Choose(QMenu* menu, QAction* action) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
    // The tooltip the list shows over that row, or "" when none.
    QString TipOver(int row) {
        QToolTip::hideText();
        const QPoint at = RowCentre(row);
        QHelpEvent event(QEvent::ToolTip, at, List()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(List()->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(DeviceListTest, CopiarPutsTheCurrentRowOnTheClipboardByKeyAndByMenu) {
    ThreeBoards();
    QGuiApplication::clipboard()->setText("before");
    Click(2);
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "00:1A:2B:3C:4D:02\t192.168.0.2");

    QMenu* menu = ContextMenu(3);
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction* a : menu->actions())
        if (a->isVisible()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Abrir console", "Copiar", "Exportar lista…", "", "Verificar envios", "",
                                  "Procurar por endereço…", "Nomear…"}));
    EXPECT_TRUE(Actions().Copiar->isEnabled());
    EXPECT_EQ(Actions().Copiar->shortcut(), QKeySequence(QKeySequence::Copy));
    Choose(menu, Actions().Copiar);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "00:1A:2B:3C:4D:03\t192.168.0.3");
    EXPECT_EQ(state.EquipamentoAtual, 3);

    // The blank row of an empty list holds nothing to copy.
    window->btnAtualizarClick();
    QGuiApplication::clipboard()->setText("kept");
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    menu = ContextMenu(1);
    EXPECT_FALSE(Actions().Copiar->isEnabled());
    menu->hide();
    // Nothing moved: the list fills its panel as before.
    EXPECT_EQ(window->btnAtualizar->geometry(), QRect(6, 8, 75, 25));
}

TEST_F(DeviceListTest, VerificarEnviosIsOffUntilChosenAndIsRememberedForTheNextStart) {
    QAction* option = Actions().VerificarEnvios;
    ASSERT_TRUE(Actions().Menu->actions().contains(option));
    EXPECT_TRUE(option->isCheckable());
    EXPECT_FALSE(option->isChecked());
    // Works from the blank row too: unlike "Copiar", this choice does not need a device.
    Choose(ContextMenu(1), option);
    EXPECT_TRUE(option->isChecked());

    // The next start of the program finds it on, and off again once chosen.
    window.reset();
    // The new window shares nothing with the old one but the settings file in the temporary
    // folder, so a checked option must have been read from there.
    Make();
    EXPECT_TRUE(Actions().VerificarEnvios->isChecked());
    Actions().VerificarEnvios->trigger();
    // Destroyed first on purpose: Make() constructs the new window before its assignment releases
    // the old one, and both would otherwise exist for a moment.
    window.reset();
    Make();
    EXPECT_FALSE(Actions().VerificarEnvios->isChecked());
}

TEST_F(DeviceListTest, ExportarListaWritesEveryListedBoardOrSaysWhyNot) {
    ThreeBoards();
    QTemporaryDir dir;
    QString chosen = dir.filePath("lista.csv");
    int asked = 0;
    app::Responder boxes;  // the fixture's, for the error boxes
    boxes = app::SetResponder([&](const app::Question& q) {
        if (q.kind != app::QuestionKind::SaveFile) return boxes(q);
        EXPECT_EQ(q.caption, "Exportar lista");
        ++asked;
        return app::Answer{false, chosen};
    });
    Choose(ContextMenu(1), Actions().ExportarLista);
    ASSERT_EQ(asked, 1);
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = csv.mid(3).split('\n');
    ASSERT_EQ(lines.size(), 5);  // header, three boards, nothing after the last CR LF
    EXPECT_TRUE(lines[0].startsWith("Endereço MAC,Endereço IP,"));
    for (int b = 1; b <= 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(
            lines[b].startsWith("00:1A:2B:3C:4D:0" + QByteArray::number(b) + ",192.168.0." + QByteArray::number(b)));
        EXPECT_TRUE(lines[b].contains(",lo,127.0.0.1/8,192.168.0." + QByteArray::number(b) + ","));
        EXPECT_TRUE(lines[b].endsWith("\r"));
    }
    EXPECT_TRUE(lines[4].isEmpty());
    EXPECT_TRUE(errors.empty());

    // Cancelled: nothing written. A folder that is not there: one error box.
    chosen.clear();
    Actions().ExportarListaClick();
    EXPECT_TRUE(errors.empty());
    chosen = dir.filePath("no/such/folder/lista.csv");
    Actions().ExportarListaClick();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("Não foi possível gravar o arquivo \"" + chosen + "\": "))
        << errors[0].toStdString();
}

TEST_F(DeviceListTest, EachRowTellsItsAdapterAndTheSubnetAndEveryRowTheAdaptersThatFailed) {
    ThreeBoards();
    // A fourth board answered where the listener could not tell the adapter.
    window->IdUDPServer1UDPRead(Reply(4));
    EXPECT_EQ(TipOver(2),
              "<p style='white-space:pre'>Adaptador: lo 127.0.0.1/8<br>Resposta de 192.168.0.2<br>"
              "IP do equipamento 192.168.0.2: fora da sub-rede do adaptador</p>");
    EXPECT_EQ(TipOver(4), "<p style='white-space:pre'>Adaptador: desconhecido</p>");
    EXPECT_EQ(state.Origins[2].adapter->index, loopback);

    // The cycle's request reached one adapter and not another.
    NetworkAdapter nic = *state.Origins[1].adapter;
    nic.broadcast = true;
    nic.loopback = false;
    const NetworkAdapter gone{"<b>gone</b>", 999999, 0x0A090909, 0xFFFFFF00, true, true, false};
    window->IdUDPClient1().SetAdapterSource([&] { return std::vector<NetworkAdapter>{nic, gone}; });
    window->IdUDPClient1().Send("KT-XL");
    const QString note = "Falha no adaptador &lt;b&gt;gone&lt;/b&gt; 10.9.9.9/24: " +
                         QString::fromStdString(SocketErrorText(ENETUNREACH)).replace("\r\n", " ").toHtmlEscaped();
    EXPECT_TRUE(TipOver(4).endsWith("desconhecido<br>" + note + "</p>")) << TipOver(4).toStdString();
    EXPECT_TRUE(errors.empty());
    window->btnAtualizarClick();
    EXPECT_EQ(TipOver(1), "<p style='white-space:pre'>" + note + "</p>");  // the blank row too
}

TEST_F(DeviceListTest, TwoBoardsOnOneAddressNameEachOtherAndAreCounted) {
    window->btnAtualizarClick();
    // Hides the fixture's peer of the same name inside this test; the answers here go straight
    // into the handler.
    const auto board = [](int mac, int ip) {
        return orvalis::testsupport::ReplyRecord({{5, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, mac}}, {29, {10, 0, 0, ip}}});
    };
    // The sender 0x0A000001 is 10.0.0.1. One origin serves for all six records because they arrive
    // in a single read.
    const Arrival on{0x0A000001, 49400, loopback, 0x7F000001};
    // 1 and 3 share 10.0.0.5, 2 and 4 share 10.0.0.6; 5 is alone, listed
    // twice (as a board that answers on two adapters is).
    window->IdUDPServer1UDPRead(board(1, 5) + board(2, 6) + board(3, 5) + board(4, 6) + board(5, 7) + board(5, 7), on);
    EXPECT_EQ(Rows(),
              (QStringList{"00:1A:2B:3C:4D:01 10.0.0.5", "00:1A:2B:3C:4D:02 10.0.0.6", "00:1A:2B:3C:4D:03 10.0.0.5",
                           "00:1A:2B:3C:4D:04 10.0.0.6", "00:1A:2B:3C:4D:05 10.0.0.7", "00:1A:2B:3C:4D:05 10.0.0.7"}));
    const struct {
        int row;
        const char* other;
    } conflicts[] = {
        {1, "00:1A:2B:3C:4D:03"}, {2, "00:1A:2B:3C:4D:04"}, {3, "00:1A:2B:3C:4D:01"}, {4, "00:1A:2B:3C:4D:02"}};
    for (const auto& c : conflicts) {
        SCOPED_TRACE(c.row);
        const QString ip = c.row % 2 ? "10.0.0.5" : "10.0.0.6";
        EXPECT_TRUE(TipOver(c.row).endsWith("<br>Conflito de IP: " + ip + " também é o IP de " + c.other + "</p>"))
            << TipOver(c.row).toStdString();
    }
    EXPECT_FALSE(TipOver(5).contains("Conflito"));
    // Rows 5 and 6 share an address but also the MAC, so they are the same board and not a
    // conflict.
    EXPECT_FALSE(TipOver(6).contains("Conflito"));
    // Counts answers and addresses, not boards: the one listed twice makes six answers, and four
    // boards in two pairs make two addresses in conflict.
    EXPECT_EQ(StatusAfterTheCycle(*window), "6 equipamentos responderam. 2 endereços IP em conflito.");
}

TEST_F(DeviceListTest, AnAdapterThatFailedBesideAWorkingOneIsNamedInTheStatusText) {
    NetworkAdapter nic;
    for (const auto& a : ListAdapters())
        if (a.loopback) nic = a;
    nic.broadcast = true;
    nic.loopback = false;
    const NetworkAdapter gone{"gone0", 999999, 0x0A090909, 0xFFFFFF00, true, true, false};
    window->IdUDPClient1().SetAdapterSource([&] { return std::vector<NetworkAdapter>{nic, gone}; });
    window->btnAtualizarClick();
    ASSERT_TRUE(AnswerRequest(Reply(1)));
    const QString failure = "Falha no adaptador gone0 10.9.9.9/24: " +
                            QString::fromStdString(SocketErrorText(ENETUNREACH)).replace("\r\n", " ");
    EXPECT_EQ(StatusAfterTheCycle(*window), "1 equipamento respondeu. " + failure);
    // The bar shows the adapter without the system's reason, which it has no room for.
    EXPECT_EQ(window->StatusText1->text(), "1 equipamento respondeu. Falha no adaptador gone0 10.9.9.9/24.");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace orvalis::config
