// OrvalisConfig's real windows and endpoints, on the program's own ports,
// against the board peer inside the test's private network namespace.

#include <iostream>

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>

#include "../support/ErrorBoxes.h"
#include "BoardPeer.h"
#include "qtcore/UserSettings.h"
#include "app/ErrorBox.h"
#include "settings/MaskedEdit.h"
#include "discovery/DeviceListActions.h"
#include "discovery/Forms.h"
#include "discovery/SingleStart.h"
#include "protocol/WireTrace.h"
#include "../config/protocol/UdpPeer.h"

namespace orvalis::config {
namespace {

using orvalis::testsupport::BoardPeer;

// Three boards whose order here is the order of the list's rows, so row 2 is the board ending in
// 02. Only that one carries a mode, which lets a test see that a write leaves an untouched mode as
// it was.
const QByteArray kThreeBoards = R"([
  {"mac": "00:1A:2B:00:00:01", "ip": "192.168.0.11", "serial": 11},
  {"mac": "00:1A:2B:00:00:02", "ip": "192.168.0.12", "serial": 12, "mode": 1},
  {"mac": "00:1A:2B:00:00:03", "ip": "192.168.0.13", "serial": 13}
])";

// Drives the real forms by mouse and keyboard and reads the outcome from the list, the dialog and
// the shared device state. A test first brings up its peer and waits until it is ready, then calls
// Start(), because showing the main window sends the first discovery request without a click.
class ConfigEndToEnd : public ::testing::Test {
protected:
    // The forms work on this same object, so the tests read here what discovery stored. It is
    // declared before forms and is therefore destroyed after them.
    DeviceState state;
    // Text of each error box the program raised, in order; empty at the end means no box appeared.
    std::vector<QString> errors;
    // Null until Start(); the helpers that reach a window dereference it without a check.
    std::unique_ptr<Forms> forms;

    QTemporaryDir settings;  // the user's choices, kept apart from the real user's
    std::vector<QString> questions;
    // Read at the moment a question is asked, so a test may change it between two clicks.
    bool answer = false;  // to every question

    // Runs before any form exists, so the forms built later in Start() find an empty settings
    // folder and nothing saved by one test reaches the next.
    void SetUp() override {
        app::SetSettingsFolder(settings.path());
        app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { errors.push_back(text); },
                                             [this](const app::Question& q) {
                                                 // A question of another kind fails the test but is
                                                 // still answered, so the program carries on and the
                                                 // later checks run too.
                                                 EXPECT_EQ(q.kind, app::QuestionKind::YesNo);
                                                 questions.push_back(q.text);
                                                 return app::Answer{answer, {}};
                                             }));
    }
    // The responder's callbacks hold this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override {
        app::SetResponder(nullptr);
        app::SetSettingsFolder({});
    }
    // The whole status text (the bar may show some of its parts shortened).
    QString Status() { return forms->frmPrincipal.StatusText1->toolTip(); }
    // Settings a checked write finds nothing to say about, for a board that
    // answered on loopback.
    void CleanLoopbackValues() {
        Retype(Dialog().medtLocIPAdd, "127.0.0.50");
        Retype(Dialog().medtSubNetMas, "255.0.0.0");
        Retype(Dialog().medtGatIPAdd, "127.0.0.1");
        Retype(Dialog().medtLocPor, "3100");
    }

    void Start() {
        forms = std::make_unique<Forms>(state);
        forms->frmPrincipal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&forms->frmPrincipal));
    }
    QTableWidget* List() { return forms->frmPrincipal.vlstedtrEquipamentos; }
    QStringList Rows() {
        QStringList rows;
        for (int r = 0; r < List()->rowCount(); ++r)
            rows << List()->item(r, 0)->text() + " " + List()->item(r, 1)->text();
        return rows;
    }
    // Waits for the device state and the table to agree on exactly n. The wait runs the event
    // loop, without which no answer would be read and no row added.
    bool WaitRows(int n) {
        return QTest::qWaitFor([&] { return state.TotalEquipamentos == n && List()->rowCount() == n; }, 4000);
    }
    // Rows count from 1 here, like the slots of Equipamentos, while the model counts from 0: row 2
    // is model row 1. The point is in viewport coordinates, which is why OpenRow() clicks on the
    // viewport and not on the table.
    QPoint RowCentre(int row) { return List()->visualRect(List()->model()->index(row - 1, 0)).center(); }
    // Selects the row, then opens its dialog. The call returns with the dialog still open, so the
    // test can go on to type into it.
    void OpenRow(int row) {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(row));
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(row));
    }
    // Selects the old text first so that the typed keys replace it. Real key events make the text
    // pass through the field's own mask handling, which setting the text directly could skip.
    void Retype(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    TfrmConfiguracoes& Dialog() { return forms->frmConfiguracoes; }
    void Refresh() { QTest::mouseClick(forms->frmPrincipal.btnAtualizar, Qt::LeftButton); }
    // Collects one member from each filled slot, in row order. Slots run from 1 to
    // TotalEquipamentos; slot 0 is not part of the list.
    std::vector<std::string> Field(std::string Tparametros::*field) {
        std::vector<std::string> values;
        for (int slot = 1; slot <= state.TotalEquipamentos; ++slot) values.push_back(state.Equipamentos[slot].*field);
        return values;
    }
};

// The simulator's default fleet, as the program lists it.
const QStringList kDefaultFleet = {"00:1A:2B:B9:1B:95 192.168.0.101", "00:1A:2B:3C:4D:02 192.168.0.102",
                                   "00:1A:2B:3C:4D:03 192.168.0.153", "00:1A:2B:3C:4D:04 192.168.0.154",
                                   "00:1A:2B:3C:4D:05 10.20.30.40"};

// Changes only the address and the port. The serial number and the mode are never typed, so their
// return after the refresh shows that the write carried the board's other values along.
TEST_F(ConfigEndToEnd, EditedSettingsReachTheBoardAndComeBackOnTheNextRefresh) {
    BoardPeer peer(kThreeBoards);
    ASSERT_TRUE(peer.WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(3));
    EXPECT_EQ(Rows(), (QStringList{"00:1A:2B:00:00:01 192.168.0.11", "00:1A:2B:00:00:02 192.168.0.12",
                                   "00:1A:2B:00:00:03 192.168.0.13"}));

    OpenRow(2);
    ASSERT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Dialog().medtMACAdd->text(), "00:1A:2B:00:00:02");
    EXPECT_EQ(Dialog().medtLocIPAdd->text(), "192.168.0  .12 ");
    Retype(Dialog().medtLocIPAdd, "10.1.2.3");
    EXPECT_EQ(Dialog().medtLocIPAdd->text(), "10 .1  .2  .3  ");
    Retype(Dialog().medtLocPor, "3000");
    QTest::mouseClick(Dialog().btnOk, Qt::LeftButton);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(errors.empty());

    // The board takes the write; the next refresh lists its new address.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A log line gives the datagram's length and then its bytes in hex. Only the five
            // leading bytes and the hardware address of row 2 are compared; the typed values are
            // checked through the next refresh. Waiting here keeps that refresh from being sent
            // before the write has arrived.
            for (const auto& l : peer.Log())
                if (l.startsWith("udp 65 4b542d5844"
                                 "001a2b000002"))
                    return true;
            return false;
        },
        3000));
    QTest::mouseClick(forms->frmPrincipal.btnAtualizar, Qt::LeftButton);
    ASSERT_TRUE(WaitRows(3));
    EXPECT_EQ(Rows()[1], "00:1A:2B:00:00:02 10.1.2.3");
    EXPECT_EQ(state.Equipamentos[2].LocPor, "3000");
    EXPECT_EQ(state.Equipamentos[2].SerialNumber, "12");
    EXPECT_EQ(state.Equipamentos[2].OpeMod, "1");
    EXPECT_EQ(Rows()[0], "00:1A:2B:00:00:01 192.168.0.11");
}

TEST_F(ConfigEndToEnd, RestartAndFactoryOrdersReachTheSelectedBoard) {
    // One minute of silence is far longer than the test takes, so the restarted board cannot come
    // back in time for the last refresh.
    BoardPeer peer(kThreeBoards, {"--reset-silence-ms", "60000"});
    ASSERT_TRUE(peer.WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(3));

    OpenRow(3);
    ASSERT_TRUE(Dialog().isVisible());
    QTest::mouseClick(Dialog().btnDefault, Qt::LeftButton);
    EXPECT_FALSE(Dialog().isVisible());
    // The order is 11 bytes long: five letters and the six bytes of the hardware address. That
    // address must be the one of row 3, which proves that the order names the row that was opened.
    EXPECT_TRUE(peer.WaitLogged("udp 11 " + QByteArray("DEFAU").toHex() + "001a2b000003"));

    OpenRow(1);
    ASSERT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Dialog().medtMACAdd->text(), "00:1A:2B:00:00:01");
    QTest::mouseClick(Dialog().btnReset, Qt::LeftButton);
    EXPECT_TRUE(peer.WaitLogged("udp 11 " + QByteArray("RESET").toHex() + "001a2b000001"));

    // The restarting board is silent; the other two answer the refresh, the
    // third with the family's factory address.
    QTest::mouseClick(forms->frmPrincipal.btnAtualizar, Qt::LeftButton);
    ASSERT_TRUE(WaitRows(2));
    EXPECT_EQ(Rows(), (QStringList{"00:1A:2B:00:00:02 192.168.0.12", "00:1A:2B:00:00:03 192.168.0.200"}));
    EXPECT_TRUE(errors.empty());
}

// The list counts answers, not boards: a repeated hardware address is neither merged nor dropped.
TEST_F(ConfigEndToEnd, ABoardThatAnswersTwiceGivesTwoRows) {
    BoardPeer peer(R"([{"mac": "00:1A:2B:00:00:07", "ip": "10.0.0.7"}])", {"--twice", "--odd"});
    ASSERT_TRUE(peer.WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(2));
    EXPECT_EQ(Rows(), (QStringList{"00:1A:2B:00:00:07 10.0.0.7", "00:1A:2B:00:00:07 10.0.0.7"}));
}

TEST_F(ConfigEndToEnd, TheSimulatorsFleetShowsBothModesBothDhcpSettingsAndAForeignSubnet) {
    auto simulator = BoardPeer::Simulator({"--console-port", "-1", "--quiet"});
    ASSERT_TRUE(simulator->WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(5));
    EXPECT_EQ(Rows(), kDefaultFleet);
    // Read together with the DHCP values below, slots 1 to 4 cover each pairing of mode and DHCP:
    // 0/0, 1/0, 0/1 and 1/1.
    EXPECT_EQ(Field(&Tparametros::OpeMod), (std::vector<std::string>{"0", "1", "0", "1", "0"}));
    EXPECT_EQ(Field(&Tparametros::DHCP), (std::vector<std::string>{"0", "0", "1", "1", "0"}));
    EXPECT_EQ(
        Field(&Tparametros::SubNetMas),
        (std::vector<std::string>{"255.255.255.0", "255.255.255.0", "255.255.255.0", "255.255.255.0", "255.255.0.0"}));
    EXPECT_EQ(state.Equipamentos[2].RemIPAdd + ":" + state.Equipamentos[2].RemPor, "192.168.0.10:5000");
}

TEST_F(ConfigEndToEnd, TheSimulatorTakesNewSettingsAndGivesBackItsFactoryRecord) {
    auto simulator = BoardPeer::Simulator({"--console-port", "-1", "--quiet"});
    ASSERT_TRUE(simulator->WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(5));

    // "Enviar": the next refresh lists the board with its new settings.
    OpenRow(4);
    ASSERT_TRUE(Dialog().isVisible());
    Retype(Dialog().medtLocIPAdd, "172.16.5.9");
    Retype(Dialog().medtLocPor, "3100");
    QTest::mouseClick(Dialog().btnOk, Qt::LeftButton);
    ASSERT_FALSE(Dialog().isVisible());
    Refresh();
    ASSERT_TRUE(WaitRows(5));
    QStringList rows = kDefaultFleet;
    // Index 3 is row 4. The comparison takes in the whole list, so a write that also changed
    // another board would fail it.
    rows[3] = "00:1A:2B:3C:4D:04 172.16.5.9";
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(state.Equipamentos[4].LocPor, "3100");
    EXPECT_EQ(state.Equipamentos[4].OpeMod, "1");

    // "Padrão": the family's factory settings; the board keeps its identity.
    OpenRow(4);
    ASSERT_TRUE(Dialog().isVisible());
    QTest::mouseClick(Dialog().btnDefault, Qt::LeftButton);
    ASSERT_FALSE(Dialog().isVisible());
    Refresh();
    ASSERT_TRUE(WaitRows(5));
    rows[3] = "00:1A:2B:3C:4D:04 192.168.0.200";
    EXPECT_EQ(Rows(), rows);
    const Tparametros& board = state.Equipamentos[4];
    // This board started with DHCP and mode both at 1, so the two zeros come from the factory
    // order. The serial number 1204 is the part that has to survive it.
    EXPECT_EQ((std::vector<std::string>{board.LocPor, board.DHCP, board.OpeMod, board.GatIPAdd, board.SerialNumber}),
              (std::vector<std::string>{"2051", "0", "0", "192.168.0.1", "1204"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigEndToEnd, ARestartingSimulatedBoardIsSilentForAWhileThenAnswersAgain) {
    auto simulator = BoardPeer::Simulator({"--console-port", "-1", "--quiet", "--restart-silence", "2500"});
    ASSERT_TRUE(simulator->WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(5));

    OpenRow(1);
    ASSERT_TRUE(Dialog().isVisible());
    QTest::mouseClick(Dialog().btnReset, Qt::LeftButton);
    ASSERT_FALSE(Dialog().isVisible());
    Refresh();
    // Five boards less the silent one; mid(1) drops the first row, the board that was restarted.
    ASSERT_TRUE(WaitRows(4));
    EXPECT_EQ(Rows(), kDefaultFleet.mid(1));

    // Refreshed again and again, it comes back a few seconds later, at the
    // end of the list; no refresh ever shows it twice.
    bool back = false;
    // Each pass sends a new request, since a board is listed only when it answers one. Six passes
    // of up to 1.8 s give about 11 s, well beyond the 2.5 s of silence.
    for (int attempt = 0; attempt < 6 && !back; ++attempt) {
        Refresh();
        back = QTest::qWaitFor([&] { return state.TotalEquipamentos == 5; }, 1800);
    }
    ASSERT_TRUE(back);
    ASSERT_TRUE(WaitRows(5));
    EXPECT_EQ(Rows(), kDefaultFleet);
}

TEST_F(ConfigEndToEnd, CheckedWritesAskAboutDoubtfulValuesAndTellWhetherTheBoardTookThem) {
    auto simulator = BoardPeer::Simulator({"--console-port", "-1", "--quiet"});
    ASSERT_TRUE(simulator->WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(5));
    forms->frmPrincipal.ListActions->VerificarEnvios->setChecked(true);

    // A gateway outside the board's subnet: asked; "Não" keeps the dialog
    // open and sends nothing.
    OpenRow(1);
    ASSERT_TRUE(Dialog().isVisible());
    // A copy, so the later comparison shows whether the refused send altered the stored record.
    const std::string before = state.Equipamentos[1].GatIPAdd;
    Retype(Dialog().medtGatIPAdd, "10.0.0.1");
    // The port is changed along with the gateway to give the later check something to see: had the
    // write gone out, the refresh would list 3100 instead of 2051.
    Retype(Dialog().medtLocPor, "3100");
    answer = false;
    QTest::mouseClick(Dialog().btnOk, Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains("O gateway 10.0.0.1 está fora da sub-rede do equipamento"))
        << questions[0].toStdString();
    EXPECT_TRUE(questions[0].endsWith("\n\nEnviar assim mesmo?"));
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_EQ(state.Equipamentos[1].GatIPAdd, before);
    // The refusal left the dialog open, so it is closed by hand before the refresh reads the
    // board's own values again.
    Dialog().Fechar();
    Refresh();
    ASSERT_TRUE(WaitRows(5));
    EXPECT_EQ(state.Equipamentos[1].LocPor, "2051");  // the board got nothing

    // Clean values (inside the subnet of the adapter the board answered on,
    // loopback here): no question; the cycle that follows finds them taken.
    OpenRow(1);
    CleanLoopbackValues();
    QTest::mouseClick(Dialog().btnOk, Qt::LeftButton);
    // Still the one question from the refused send; the clean values added none.
    EXPECT_EQ(questions.size(), 1u);
    ASSERT_FALSE(Dialog().isVisible());
    // The first 17 characters of a row are the hardware address: six pairs of digits and five
    // colons.
    const QString taken = "O equipamento " + kDefaultFleet[0].left(17) +
                          " respondeu com os valores enviados. 5 equipamentos responderam.";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == taken; }, 8000)) << Status().toStdString();
    EXPECT_EQ(state.Equipamentos[1].LocPor, "3100");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigEndToEnd, ACheckedWriteTheBoardIgnoresIsReported) {
    // The board goes on answering discovery but keeps its old values, so all five are counted and
    // only the comparison with what was sent can reveal the refusal.
    auto simulator = BoardPeer::Simulator({"--console-port", "-1", "--quiet", "--ignore-writes"});
    ASSERT_TRUE(simulator->WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(5));
    forms->frmPrincipal.ListActions->VerificarEnvios->setChecked(true);
    OpenRow(2);
    CleanLoopbackValues();
    QTest::mouseClick(Dialog().btnOk, Qt::LeftButton);
    ASSERT_FALSE(Dialog().isVisible());
    const QString ignored =
        "O equipamento " + kDefaultFleet[1].left(17) +
        " respondeu sem os valores enviados: a configuração não foi aceita. 5 equipamentos responderam.";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == ignored; }, 8000)) << Status().toStdString();
    EXPECT_TRUE(questions.empty());
}

TEST_F(ConfigEndToEnd, ACheckedRestartWaitsOutTheBoardsSilenceAndFindsItBack) {
    auto simulator = BoardPeer::Simulator({"--console-port", "-1", "--quiet"});  // 3 s of silence
    ASSERT_TRUE(simulator->WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(5));
    forms->frmPrincipal.ListActions->VerificarEnvios->setChecked(true);
    OpenRow(3);
    QTest::mouseClick(Dialog().btnReset, Qt::LeftButton);
    ASSERT_FALSE(Dialog().isVisible());
    const QString back = "O equipamento " + kDefaultFleet[2].left(17) +
                         " respondeu depois de reiniciar. 5 equipamentos responderam.";
    // The limit of 12 s leaves room for the 3 s of silence and for the discovery that follows it.
    // No Refresh() is called: the checked restart starts that discovery by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == back; }, 12000)) << Status().toStdString();
    EXPECT_TRUE(questions.empty());
}

TEST_F(ConfigEndToEnd, WithoutCheckedWritesEnviarAsksNothingAndStartsNoCycle) {
    auto simulator = BoardPeer::Simulator({"--console-port", "-1", "--quiet"});
    ASSERT_TRUE(simulator->WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(5));
    // The first discovery must have written its final text before the write; otherwise that late
    // change would be taken for a new cycle further down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == "5 equipamentos responderam."; }, 5000));
    OpenRow(1);
    // The same gateway that raises a question when writes are checked.
    Retype(Dialog().medtGatIPAdd, "10.0.0.1");
    QTest::mouseClick(Dialog().btnOk, Qt::LeftButton);
    ASSERT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(questions.empty());
    // No cycle follows: the list and the status text stay as they were.
    const QStringList rows = Rows();
    // Passes only by running out the full 2.5 s with the text unchanged.
    EXPECT_FALSE(QTest::qWaitFor([&] { return Status() != "5 equipamentos responderam."; }, 2500));
    EXPECT_EQ(Rows(), rows);
}

TEST_F(ConfigEndToEnd, TheWireTraceHoldsEveryDatagramSentAndReceived) {
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    QString error;
    // Opened before Start() so that the very first discovery request is already in the file.
    ASSERT_TRUE(WireTrace::Program().Open(path, error)) << error.toStdString();
    auto simulator = BoardPeer::Simulator({"--console-port", "-1", "--quiet"});
    ASSERT_TRUE(simulator->WaitReady());
    Start();
    ASSERT_TRUE(WaitRows(5));
    OpenRow(3);
    QTest::mouseClick(Dialog().btnReset, Qt::LeftButton);
    // Closed before the file is read. There is no wait after the click, so the restart order has
    // to be in the trace by the time the click returns.
    WireTrace::Program().Close();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << lines.join('\n').toStdString();  // request, five answers, the restart order
    const QString time = "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ";
    // After the time come the direction, the adapter, the peer's address and port, the length and
    // the bytes in hex. The length must match the number of pairs: five here.
    EXPECT_TRUE(QRegularExpression(time + "enviado desconhecido 255\\.255\\.255\\.255:49400 5 4B 54 2D 58 4C$")
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    // Each answer has 65 bytes: the five of the request and 60 more, whose values are left open.
    // The boards all answer from loopback, so their order is not checked.
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(
            QRegularExpression(
                time + "recebido lo 127\\.0\\.0\\.1/8 127\\.0\\.0\\.1:49400 65 4B 54 2D 58 4C( [0-9A-F]{2}){60}$")
                .match(lines[i])
                .hasMatch())
            << lines[i].toStdString();
    // The restart order also goes to the broadcast address; the six bytes at its end, the hardware
    // address, pick the board. With the five before them they make the length 11.
    EXPECT_TRUE(QRegularExpression(
                    time + "enviado desconhecido 255\\.255\\.255\\.255:49400 11 52 45 53 45 54( [0-9A-F]{2}){6}$")
                    .match(lines[6])
                    .hasMatch())
        << lines[6].toStdString();
}

TEST_F(ConfigEndToEnd, MoreBoardsThanTheListHoldsAreCountedInTheStatusText) {
    auto simulator = BoardPeer::Simulator({"--console-port", "-1", "--quiet", "-n", "300"});
    ASSERT_TRUE(simulator->WaitReady());
    Start();
    QLabel* status = forms->frmPrincipal.StatusText1;
    // The count of answers goes on past the list's limit: 300 are reported, while the state and
    // the table both stop at 255.
    const QString expected = "300 equipamentos responderam; a lista mostra os primeiros 255 de 300.";
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() == expected; }, 10000)) << status->text().toStdString();
    EXPECT_EQ(state.TotalEquipamentos, 255);
    EXPECT_EQ(List()->rowCount(), 255);
}

TEST_F(ConfigEndToEnd, ASecondStartBringsTheFirstWindowToTheFrontAndEndsSendingNothing) {
    QTemporaryDir runtime;  // the user's runtime folder, for both starts
    SingleStart first(runtime.path());
    // The claim must be held before the second process starts, or that one would find the folder
    // free and run as the first.
    ASSERT_TRUE(first.Claim());
    testsupport::UdpPeer boards(kBoardPort);
    Start();
    int fronted = 0;
    first.WatchRequests([&] {
        ++fronted;
        forms->frmPrincipal.BringToFront();
    });
    // The first's discovery request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards.Receive(0).has_value(); }, 3000));

    QWidget other;  // another program's window, in front
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(forms->frmPrincipal.isActiveWindow());

    QProcess second;
    auto env = QProcessEnvironment::systemEnvironment();
    // The same folder as the first start's claim; with another one the two would not find each
    // other.
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    QElapsedTimer took;
    took.start();
    second.start(ORVALIS_CONFIG_PROGRAM, {});
    // Waits through the event loop rather than by blocking on the process, because this process
    // has to handle the second start's request while that one is still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000));
    std::cout << "second start ended after " << took.elapsed() << " ms\n";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Loopback delivers at once: whatever it had sent would be here now.
    EXPECT_FALSE(boards.Receive(0).has_value());
    // The request may be handled only after the second process has ended, hence the wait. The
    // count must be exactly one, and the window must really be active, not merely asked to come
    // forward.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fronted == 1 && forms->frmPrincipal.isActiveWindow(); }, 3000));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace orvalis::config
