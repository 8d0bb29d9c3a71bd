// OrvalisManager's real window against the board peer's console port on
// loopback: every command reaches the board and every answer is logged.

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include "../support/ErrorBoxes.h"
#include "../config/protocol/UdpPeer.h"
#include "BoardPeer.h"
#include "app/ErrorBox.h"
#include "platform/RecentBoardsStore.h"
#include "windows/RadioGroupBox.h"
#include "windows/untPrincipal.h"

namespace orvalis::manager {
namespace {

using orvalis::testsupport::BoardPeer;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// The simulator's first board, the one with the console.
const std::string kConsoleMac("\x00\x1a\x2b\xb9\x1b\x95", 6);

class ManagerEndToEnd : public ::testing::Test {
protected:
    std::vector<QString> errors;
    std::unique_ptr<BoardPeer> peer;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { errors.push_back(text); }));
        peer = std::make_unique<BoardPeer>(R"([{"mac": "00:1A:2B:B9:1B:95", "model": "8E8S"}])",
                                           QStringList{"--udp-port", "0", "--tcp-port", "0"});
        ASSERT_TRUE(peer->WaitReady());
        form = std::make_unique<TForm1>();
        form->show();
    }
    void TearDown() override { app::SetResponder(nullptr); }

    template <typename T = QPushButton>
    T* Get(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    bool Logged(const std::string& entry) {
        const auto& e = form->Log().Entries();
        return std::find(e.begin(), e.end(), entry) != e.end();
    }
    bool WaitLogged(const std::string& entry) {
        return QTest::qWaitFor([&] { return Logged(entry); }, 3000);
    }
    void Open() {
        Get<QLineEdit>("medt1")->setText("127.0.0.1");
        Get<QLineEdit>("medt2")->setText(QString::number(peer->tcpPort));
        Get("btn1")->click();
        ASSERT_TRUE(WaitLogged("[Info] Connected..."));
        // The board has taken the connection only once it says so: commands
        // to the peer before that would find no connection to act on.
        ++connections;
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->Log().count("tcp connect") == connections; }, 3000));
    }
    int connections = 0;
};

TEST_F(ManagerEndToEnd, EveryCommandReachesTheBoardAndItsAnswerIsLogged) {
    Open();
    struct Row {
        QPushButton* button;
        std::string line;    // without CR LF
        std::string answer;  // the peer's reply, without CR LF
    };
    const std::vector<Row> rows = {
        {Get("btnLIGREL"), "B91B95;E;1S;L;", "B91B95;1S;1;"},
        {Get("btnINVREL"), "B91B95;E;1S;I;", "B91B95;1S;0;"},
        {Get("btnTEMREL"), "B91B95;E;1S;T;500;m;", "B91B95;1S;1;"},
        {Get("btnDESREL"), "B91B95;E;1S;D;", "B91B95;1S;0;"},
        {Get("btnPULREL"), "B91B95;E;1S;P;10;100;m;100;m;", "B91B95;1S;1;"},
        {Get("btn5"), "B91B95;E;TS;00000000;", "B91B95;TS;00000000;"},
        {Get("btnLERESTENT"), "B91B95;L;1E;", "B91B95;1E;0;"},
        {Get("btnLERTODENT"), "B91B95;L;TE;", "B91B95;TE;00000000;"},
        {Get("btn3"), "B91B95;L;ES;", "B91B95;ES;00000000;00000000;"},
        {Get("btnLERESTMENNAOSOL"), "B91B95;L;NS;", "B91B95;NS;0;"},
        {Get("btnALTESTMENNAOSOL"), "B91B95;E;NS;0;", "B91B95;NS;0;"},
        {Get("btnLERESTMEMSAI"), "B91B95;L;MM;", "B91B95;MM;0;"},
        {Get("btnALTMODOPESAIAPOENE"), "B91B95;E;MM;0;", "B91B95;MM;0;"},
        {Get("btnLERESTINISAIAPOENE"), "B91B95;L;EI;", "B91B95;EI;00000000;"},
        {Get("btnALTESTINISAIAPOENE"), "B91B95;E;EI;00000000;", "B91B95;EI;00000000;"},
        {Get("btnENVIAR"), "B91B95;E;1S;I;", "B91B95;1S;1;"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const std::size_t before = form->Log().Entries().size();
        row.button->click();
        EXPECT_TRUE(peer->WaitLogged("tcp line " + QString::fromLatin1(row.line.c_str())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Log().Entries().size() >= before + 4; }, 3000));
        const auto& e = form->Log().Entries();
        EXPECT_EQ(e[before], "[Info] Transmit: " + std::to_string(row.line.size() + 2) + " bytes");
        EXPECT_EQ(e[before + 1], "[Txd] " + row.line + "\r\n");
        EXPECT_EQ(e[before + 3], "[Rxd] " + row.answer + "\r\n");
    }

    // A smaller model sends fewer state characters.
    Get<RadioGroupBox>("rgMODPLA")->Button(1)->click();
    Get("btn5")->click();
    EXPECT_TRUE(peer->WaitLogged("tcp line B91B95;E;TS;00;"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ManagerEndToEnd, UnsolicitedSplitClosedAndResetConnections) {
    Open();
    ASSERT_TRUE(peer->Command("unsolicited B91B95;1E;1;"));
    EXPECT_TRUE(WaitLogged("[Rxd] B91B95;1E;1;\r\n"));

    ASSERT_TRUE(peer->Command("split on"));
    Get("btnLERTODENT")->click();
    // "B91B95;TE;00000000;" CR LF arrives in two halves: two pairs of entries.
    EXPECT_TRUE(WaitLogged("[Rxd] B91B95;TE;"));
    EXPECT_TRUE(WaitLogged("[Rxd] 00000000;\r\n"));

    // The board closes: logged, and "Abrir" waits for "Fechar".
    ASSERT_TRUE(peer->Command("close"));
    EXPECT_TRUE(WaitLogged("[Info] Disconnect..."));
    EXPECT_FALSE(Get("btn1")->isEnabled());
    Get("btn2")->click();
    EXPECT_TRUE(Get("btn1")->isEnabled());

    // The board resets the next connection: reported, and the next send fails.
    Get("btn4")->click();
    Open();
    ASSERT_TRUE(peer->Command("reset"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.empty(); }, 3000));
    EXPECT_TRUE(Logged("[Info] Error: 104"));
    EXPECT_THAT(errors, ::testing::Contains(QString("Asynchronous socket error 104.")));
}

// What `make run-manager` offers: the simulator's console on the window's
// default port, so that only the loopback address is typed.
TEST_F(ManagerEndToEnd, TheSimulatorsConsoleAnswersOnTheWindowsDefaultPort) {
    auto simulator = BoardPeer::Simulator({"--discovery-port", "0", "--quiet"});
    ASSERT_TRUE(simulator->WaitReady());
    EXPECT_EQ(simulator->tcpPort, 2051);
    Get<QLineEdit>("medt1")->setText("127.0.0.1");
    EXPECT_EQ(Get<QLineEdit>("medt2")->text(), "2051");
    Get("btn1")->click();
    ASSERT_TRUE(WaitLogged("[Info] Connected..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator->Log().contains("tcp connect"); }, 3000));
    Get("btnLIGREL")->click();
    EXPECT_TRUE(WaitLogged("[Txd] B91B95;E;1S;L;\r\n"));
    EXPECT_TRUE(WaitLogged("[Rxd] B91B95;1S;1;\r\n"));
    Get<QLineEdit>("edtCOMANDO")->setText("E;9S;L;");
    Get("btnENVIAR")->click();
    EXPECT_TRUE(WaitLogged("[Rxd] B91B95;ERR;\r\n"));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace orvalis::manager

namespace orvalis::manager {
namespace {

class Reconnect : public ManagerEndToEnd {
protected:
    std::unique_ptr<BoardPeer> simulator;

    void StartSimulator(int silenceMs) {
        simulator = BoardPeer::Simulator({"--discovery-port", "0", "--console-port", "0", "--restart-silence",
                                          QString::number(silenceMs), "--quiet"});
        ASSERT_TRUE(simulator->WaitReady());
        // A second of waiting lasts 100 ms here: the waits of 1, 2, 4 ... s
        // come in tenths.
        form->Reconnection().SetSecond(std::chrono::milliseconds(100));
    }
    void OpenSimulator() {
        Get<QLineEdit>("medt1")->setText("127.0.0.1");
        Get<QLineEdit>("medt2")->setText(QString::number(simulator->tcpPort));
        Get("btn1")->click();
    }
    // The board restarts, as OrvalisConfig orders it.
    void Restart() { restarter.SendTo(simulator->udpPort, "RESET" + kConsoleMac); }
    std::vector<std::string> EntriesFrom(std::size_t first) const {
        const auto all = form->Log().Entries();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }
    bool WaitLoggedFrom(std::size_t first, const std::string& entry, int timeoutMs = 5000) {
        return QTest::qWaitFor(
            [&] {
                const auto e = EntriesFrom(first);
                return std::find(e.begin(), e.end(), entry) != e.end();
            },
            timeoutMs);
    }
    // The waits announced from `first` on, in seconds.
    std::vector<int> Waits(std::size_t first) const {
        std::vector<int> waits;
        const std::string prefix = "[Info] Reconectando em ";
        for (const std::string& e : EntriesFrom(first))
            if (e.starts_with(prefix)) waits.push_back(std::stoi(e.substr(prefix.size())));
        return waits;
    }

    config::testsupport::UdpPeer restarter;
};

TEST_F(Reconnect, ARestartedBoardComesBackInTheLogUntilFechar) {
    StartSimulator(1000);
    QTemporaryDir dir;
    const QString fileLog = dir.filePath("registro.txt");
    form->StartFileLog(fileLog);
    ASSERT_TRUE(form->FileLogOn());
    auto* menuEntry = form->findChild<QAction*>("actReconectar");
    ASSERT_NE(menuEntry, nullptr);
    EXPECT_EQ(menuEntry->text(), "Reconectar automaticamente");
    EXPECT_FALSE(menuEntry->isChecked());
    menuEntry->trigger();
    EXPECT_TRUE(menuEntry->isChecked());
    EXPECT_TRUE(form->ReconnectOn());

    OpenSimulator();
    ASSERT_TRUE(WaitLogged("[Info] Connected..."));
    ASSERT_TRUE(simulator->WaitLogged("tcp connect"));

    // The restart ends the connection; while the board is silent every
    // attempt is refused and the waits double; then it is back.
    std::size_t mark = form->Log().Entries().size();
    Restart();
    ASSERT_TRUE(WaitLoggedFrom(mark, "[Info] Connected...", 8000));
    auto after = EntriesFrom(mark);
    ASSERT_GE(after.size(), 5u);
    EXPECT_THAT(std::vector<std::string>(after.begin(), after.begin() + 5),
                ElementsAre("[Info] Disconnect...", "[Info] Reconectando em 1 s...", "[Info] Lookup...",
                            "[Info] Connecting...", StartsWith("[Info] Error: ")));
    const std::vector<int> waits = Waits(mark);
    ASSERT_GE(waits.size(), 2u);  // at least one refusal during the second of silence
    for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_EQ(waits[i], 1 << i) << i;
    EXPECT_TRUE(errors.empty()) << "no error box while reconnecting";
    EXPECT_FALSE(Get("btn1")->isEnabled());
    EXPECT_TRUE(Get("btn2")->isEnabled());

    // The connection works again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator->Log().count("tcp connect") == 2; }, 3000));
    Get("btnLIGREL")->click();
    EXPECT_TRUE(WaitLoggedFrom(mark, "[Rxd] B91B95;1S;1;\r\n"));

    // An established connection starts the waits from one second again.
    mark = form->Log().Entries().size();
    ASSERT_TRUE(simulator->Command("close"));
    ASSERT_TRUE(WaitLoggedFrom(mark, "[Info] Connected..."));
    EXPECT_THAT(Waits(mark), ElementsAre(1));

    // "Fechar" while waiting stops it: no further attempt.
    mark = form->Log().Entries().size();
    Restart();
    ASSERT_TRUE(WaitLoggedFrom(mark, "[Info] Reconectando em 1 s..."));
    ASSERT_TRUE(form->ReconnectWaiting());
    Get("btn2")->click();
    EXPECT_FALSE(form->ReconnectWaiting());
    EXPECT_TRUE(Get("btn1")->isEnabled());
    EXPECT_FALSE(Get("btn2")->isEnabled());
    // Longer than the silence: the board would take a connection now.
    EXPECT_FALSE(WaitLoggedFrom(mark, "[Info] Lookup...", 1500));
    EXPECT_EQ(simulator->Log().count("tcp connect"), 3);
    EXPECT_TRUE(errors.empty());

    // The file log went on in the same file through all of it.
    QFile file(fileLog);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_EQ(kept.count("[Info] Connected..."), 3);
    EXPECT_TRUE(kept.contains("[Info] Reconectando em 2 s..."));
}

TEST_F(Reconnect, SwitchedOffAFailedAttemptShowsItsBoxAndNothingFollows) {
    StartSimulator(60000);
    EXPECT_FALSE(form->ReconnectOn());
    OpenSimulator();
    ASSERT_TRUE(WaitLogged("[Info] Connected..."));
    Restart();
    ASSERT_TRUE(WaitLogged("[Info] Disconnect..."));
    // Switched off, as before: the loss is logged and nothing is planned.
    EXPECT_FALSE(form->ReconnectWaiting());
    Get("btn2")->click();
    const std::size_t mark = form->Log().Entries().size();
    // A refused attempt (the board is silent) ends with the box.
    Get("btn1")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.empty(); }, 3000));
    EXPECT_THAT(errors.front().toStdString(), StartsWith("Asynchronous socket error "));
    EXPECT_FALSE(form->ReconnectWaiting());
    EXPECT_TRUE(Waits(0).empty());
    EXPECT_THAT(EntriesFrom(mark),
                ElementsAre("[Info] Lookup...", "[Info] Connecting...", StartsWith("[Info] Error: ")));
}

TEST_F(Reconnect, OnAFailedFirstAttemptIsTriedAgainWithoutABox) {
    StartSimulator(60000);
    form->SetReconnect(true);
    EXPECT_TRUE(form->findChild<QAction*>("actReconectar")->isChecked());
    Restart();
    ASSERT_TRUE(simulator->Command("split off"));  // the restart order has been taken
    OpenSimulator();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Waits(0).size() >= 3; }, 5000));
    const std::vector<int> waits = Waits(0);
    EXPECT_THAT(std::vector<int>(waits.begin(), waits.begin() + 3), ElementsAre(1, 2, 4));
    EXPECT_TRUE(errors.empty());
    // Switching it off ends the waiting.
    form->findChild<QAction*>("actReconectar")->trigger();
    EXPECT_FALSE(form->ReconnectOn());
    EXPECT_FALSE(form->ReconnectWaiting());
}

// A reset noticed on the established connection ends it when reconnecting
// is on (switched off, the notice is only logged and boxed).
TEST_F(ManagerEndToEnd, WithReconnectOnAResetEndsTheConnectionAndItIsOpenedAgain) {
    form->SetReconnect(true);
    form->Reconnection().SetSecond(std::chrono::milliseconds(50));
    Open();
    const std::size_t mark = form->Log().Entries().size();
    ASSERT_TRUE(peer->Command("reset"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& e = form->Log().Entries();
            return std::count(e.begin(), e.end(), "[Info] Connected...") == 2 && e.back() == "[Info] Write...";
        },
        5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->Log().count("tcp connect") == 2; }, 5000));
    const auto all = form->Log().Entries();
    EXPECT_THAT(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()),
                ElementsAre("[Info] Error: 104", "[Info] Disconnect...", "[Info] Reconectando em 1 s...",
                            "[Info] Lookup...", "[Info] Connecting...", "[Info] Connected...", "[Info] Write..."));
    EXPECT_TRUE(errors.empty());
    Get("btnLIGREL")->click();
    EXPECT_TRUE(peer->WaitLogged("tcp line B91B95;E;1S;L;"));
}

// The boards of the last connections, kept from one run of the console to
// the next, walked with Up and Down in the address field.
TEST_F(ManagerEndToEnd, RecentBoardsAcrossTwoRuns) {
    auto simulator = BoardPeer::Simulator({"--discovery-port", "0", "--console-port", "0", "--quiet"});
    ASSERT_TRUE(simulator->WaitReady());
    // A first run without boards of earlier cases.
    SaveRecentBoards({});
    form = std::make_unique<TForm1>();
    form->show();
    auto* medt1 = Get<QLineEdit>("medt1");
    auto* medt2 = Get<QLineEdit>("medt2");
    auto* model = Get<RadioGroupBox>("rgMODPLA");
    const auto connectTo = [&](std::uint16_t port, int modelIndex) {
        medt1->setText("127.0.0.1");
        medt2->setText(QString::number(port));
        model->Button(modelIndex)->click();
        Get("btn1")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Log().Entries().back() == "[Info] Write..."; }, 3000));
        Get("btn2")->click();
    };
    connectTo(peer->tcpPort, 1);
    connectTo(simulator->tcpPort, 0);
    connectTo(peer->tcpPort, 1);  // again: first, and once

    // The next run starts as always, with the boards of the last one.
    form = std::make_unique<TForm1>();
    form->show();
    medt1 = Get<QLineEdit>("medt1");
    medt2 = Get<QLineEdit>("medt2");
    model = Get<RadioGroupBox>("rgMODPLA");
    const auto shown = [&] { return std::tuple(medt1->text(), medt2->text(), model->ItemIndex()); };
    const auto start = shown();
    EXPECT_EQ(start, std::tuple(QString("192.168.0.200"), QString("2051"), 3));
    const auto peerBoard = std::tuple(QString("127.0.0.1"), QString::number(peer->tcpPort), 1);
    const auto simulatorBoard = std::tuple(QString("127.0.0.1"), QString::number(simulator->tcpPort), 0);
    medt1->setFocus();
    struct Step {
        Qt::Key key;
        std::tuple<QString, QString, int> fields;
    };
    for (const Step& step :
         {Step{Qt::Key_Up, peerBoard}, Step{Qt::Key_Up, simulatorBoard}, Step{Qt::Key_Up, simulatorBoard},
          Step{Qt::Key_Down, peerBoard}, Step{Qt::Key_Down, start}, Step{Qt::Key_Down, start}}) {
        QTest::keyClick(medt1, step.key);
        EXPECT_EQ(shown(), step.fields) << (step.key == Qt::Key_Up ? "Up" : "Down");
    }
    // A board walked to has the model's outputs shown, and opens as typed.
    QTest::keyClick(medt1, Qt::Key_Up);
    QTest::keyClick(medt1, Qt::Key_Up);
    EXPECT_EQ(shown(), simulatorBoard);
    Get("btn1")->click();
    ASSERT_TRUE(WaitLogged("[Info] Connected..."));
    ASSERT_TRUE(simulator->WaitLogged("tcp connect"));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace orvalis::manager
