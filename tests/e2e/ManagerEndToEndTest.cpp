// OrvalisManager's real window against the board peer's console port on
// loopback: every command reaches the board and every answer is logged.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

#include "BoardPeer.h"
#include "app/ErrorBox.h"
#include "windows/RadioGroupBox.h"
#include "windows/untPrincipal.h"

namespace orvalis::manager {
namespace {

using orvalis::testsupport::BoardPeer;

class ManagerEndToEnd : public ::testing::Test {
protected:
    std::vector<QString> errors;
    std::unique_ptr<BoardPeer> peer;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        app::SetErrorBoxObserver([this](const QString&, const QString& text) { errors.push_back(text); });
        peer = std::make_unique<BoardPeer>(R"([{"mac": "00:1A:2B:B9:1B:95", "model": "8E8S"}])",
                                           QStringList{"--udp-port", "0", "--tcp-port", "0"});
        ASSERT_TRUE(peer->WaitReady());
        form = std::make_unique<TForm1>();
        form->show();
    }
    void TearDown() override { app::SetErrorBoxObserver(nullptr); }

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
