// The console waiting for a board that dials it (a board in client mode), on
// the offscreen platform: loopback peers dial the port it waits on, inside
// the test's private network namespace. And the status bar's first panel.
#include "../../support/ErrorBoxes.h"
#include "ConsoleLog.h"
#include "LoopbackPeer.h"
#include "app/Questions.h"
#include "qtcore/QStringCodePage.h"
#include "system/Error.h"
#include "system/Listener.h"
#include "system/Stream.h"
#include "system/Wait.h"
#include "windows/Ask.h"
#include "windows/untPrincipal.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace orvalis::manager {
namespace {

using std::chrono::milliseconds;

constexpr int kWait = 5000;

// A board in client mode: dials the console and talks to it.
struct DialingBoard {
    system::StreamSocket socket;
    std::string received;

    // true once connected (a connection the console refuses still connects).
    bool Dial(std::uint16_t port) { return testsupport::DialLoopback(socket, port); }
    std::uint16_t LocalPort() const {
        system::Endpoint local;
        socket.LocalEndpoint(local);
        return local.port;
    }
    void Send(std::string_view bytes) {
        std::size_t sent = 0;
        socket.Send(bytes, sent);
    }
    // Reads what has come; false once the console has ended the connection.
    bool Read() {
        char buffer[512];
        for (;;) {
            std::size_t got = 0;
            const int e = socket.Receive(buffer, sizeof buffer, got);
            if (system::WouldBlock(e)) return true;
            if (e != 0 || got == 0) return false;
            received.append(buffer, got);
        }
    }
};

class Listening : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { boxes.push_back(text); },
                                             [this](const app::Question& question) {
                                                 questions.push_back({question.kind, question.caption});
                                                 return app::Answer{false, answer};
                                             }));
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        port = testsupport::ClosedPort();
    }
    void TearDown() override {
        form.reset();
        app::SetResponder(previous_);
    }

    template <typename T = QWidget>
    T* Get(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void WaitFromTheMenu(const QString& at) {
        answer = at;
        Get<QAction>("actAguardar")->trigger();
    }
    bool Has(const std::string& entry) const { return testsupport::HasEntry(form->Log(), entry); }
    std::size_t Count(const std::string& entry) const {
        const auto all = form->Log().Entries();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), entry));
    }
    QString Status() const { return form->StatusText(); }
    std::string Waiting() const { return "[Info] Aguardando conex\xE3o na porta " + std::to_string(port) + "..."; }
    QString WaitingStatus() const { return u"Aguardando conexão na porta "_qs + QString::number(port); }

    std::unique_ptr<TForm1> form;
    std::vector<QString> boxes;
    std::vector<std::pair<app::QuestionKind, QString>> questions;
    QString answer;
    std::uint16_t port = 0;

private:
    app::Responder previous_;
};

// The menu entry asks where; the console waits, takes the board as after
// "Abrir" (a command button's line reaches it, its answer is logged),
// refuses a second board while the first is up, waits again when the board
// goes, and "Fechar" ends the wait.
TEST_F(Listening, TakesTheBoardRefusesASecondAndWaitsAgainUntilFechar) {
    WaitFromTheMenu(u"127.0.0.1:"_qs + QString::number(port));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].first, app::QuestionKind::Text);
    EXPECT_EQ(questions[0].second, u"Aguardar conexão da placa"_qs);
    ASSERT_TRUE(form->Waiting()) << (boxes.empty() ? QString() : boxes[0]).toStdString();
    EXPECT_TRUE(Has(Waiting()));
    EXPECT_FALSE(Get("btn1")->isEnabled());
    EXPECT_TRUE(Get("btn2")->isEnabled());
    EXPECT_EQ(Status(), WaitingStatus());
    EXPECT_EQ(Get<QStatusBar>("stat1")->accessibleName(), WaitingStatus());

    DialingBoard board;
    ASSERT_TRUE(board.Dial(port));
    const std::string connected = "[Info] Placa conectada: 127.0.0.1:" + std::to_string(board.LocalPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Has(connected) && Has("[Info] Write..."); }, kWait));
    const QString connectedStatus = u"Conectado a 127.0.0.1:"_qs + QString::number(board.LocalPort());
    EXPECT_EQ(Status(), connectedStatus);

    QTest::mouseClick(Get("btnLIGREL"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.Read() && board.received == "B91B95;E;1S;L;\r\n"; }, kWait))
        << board.received;
    board.Send("B91B95;1S;1;\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Has("[Rxd] B91B95;1S;1;\r\n"); }, kWait));

    DialingBoard second;
    ASSERT_TRUE(second.Dial(port));
    const std::string refused = "[Info] Conex\xE3o recusada: 127.0.0.1:" + std::to_string(second.LocalPort()) +
                                " (j\xE1 h\xE1 uma placa conectada)";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Has(refused); }, kWait));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second.Read(); }, kWait)) << "the second board's connection stays";
    EXPECT_EQ(Status(), connectedStatus);

    // The board goes (a board in client mode dials again): the console waits.
    board.socket.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(Waiting()) == 2; }, kWait));
    EXPECT_TRUE(Has("[Info] Disconnect..."));
    EXPECT_EQ(Status(), WaitingStatus());
    EXPECT_FALSE(Get("btn1")->isEnabled());
    DialingBoard again;
    ASSERT_TRUE(again.Dial(port));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Has("[Info] Placa conectada: 127.0.0.1:" + std::to_string(again.LocalPort())); }, kWait));

    QTest::mouseClick(Get("btn2"), Qt::LeftButton);
    EXPECT_FALSE(form->Waiting());
    EXPECT_EQ(Status(), u"Desconectado"_qs);
    EXPECT_TRUE(Get("btn1")->isEnabled());
    EXPECT_FALSE(Get("btn2")->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !again.Read(); }, kWait));
    DialingBoard late;
    EXPECT_FALSE(late.Dial(port)) << "still listening after \"Fechar\"";
    EXPECT_TRUE(boxes.empty());
}

// A port that cannot be used is one error box naming it; the log, the
// buttons and the status bar stay as they were, and a wait under way goes
// on.
TEST_F(Listening, APortHeldOrOutOfRangeIsAnErrorBoxNamingIt) {
    system::ListeningSocket holder;
    ASSERT_EQ(holder.Listen({system::kAnyAddress, port}), 0);
    const auto before = form->Log().Entries();
    struct Row {
        QString at;
        QString box;
    };
    const Row rows[] = {
        {QString::number(port), u"A porta TCP "_qs + QString::number(port) + u" já está em uso por "_qs},
        {u"70000"_qs, u"Porta inválida: '70000' (use de 1 a 65535)"_qs},
        {u"placa:3000"_qs, u"Endereço inválido para a porta 3000: 'placa'"_qs},
    };
    for (const Row& r : rows) {
        boxes.clear();
        form->ListenAtStart(r.at);
        ASSERT_EQ(boxes.size(), 1u) << r.at.toStdString();
        EXPECT_TRUE(boxes[0].startsWith(r.box)) << boxes[0].toStdString();
        EXPECT_FALSE(form->Waiting());
        EXPECT_EQ(form->Log().Entries(), before);
        EXPECT_TRUE(Get("btn1")->isEnabled());
        EXPECT_EQ(Status(), u"Desconectado"_qs);
    }

    const std::uint16_t free = testsupport::ClosedPort();
    form->ListenAtStart(QString::number(free));
    ASSERT_TRUE(form->Waiting());
    boxes.clear();
    form->ListenAtStart(QString::number(port));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(form->Waiting()) << "the wait under way ended";
    DialingBoard board;
    EXPECT_TRUE(board.Dial(free));
}

// Cancelled, the question changes nothing.
TEST_F(Listening, ACancelledQuestionChangesNothing) {
    WaitFromTheMenu({});
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(form->Waiting());
    EXPECT_TRUE(form->Log().Entries().empty());
    EXPECT_TRUE(Get("btn1")->isEnabled());
}

// The status bar after "Abrir": connected, the waits of reconnecting, and
// disconnected.
TEST_F(Listening, TheStatusBarFollowsAConnectionOpenedWithAbrir) {
    EXPECT_EQ(Status(), u"Desconectado"_qs);
    testsupport::LoopbackPeer peer;
    Get<QLineEdit>("medt1")->setText(u"127.0.0.1"_qs);
    Get<QLineEdit>("medt2")->setText(QString::number(peer.Port()));
    form->Reconnection().SetSecond(milliseconds(50));
    form->SetReconnect(true);
    QTest::mouseClick(Get("btn1"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Accept() && Has("[Info] Connected..."); }, kWait));
    const QString connected = u"Conectado a 127.0.0.1:"_qs + QString::number(peer.Port());
    EXPECT_EQ(Status(), connected);
    EXPECT_EQ(Get<QStatusBar>("stat1")->accessibleName(), connected);
    peer.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == u"Reconectando em 1 s"_qs; }, kWait))
        << Status().toStdString();
    QTest::mouseClick(Get("btn2"), Qt::LeftButton);
    EXPECT_EQ(Status(), u"Desconectado"_qs);
}

// Waiting while connected with "Abrir": that connection ends (logged), the
// wait begins.
TEST_F(Listening, WaitingEndsAConnectionOpenedWithAbrir) {
    testsupport::LoopbackPeer peer;
    Get<QLineEdit>("medt1")->setText(u"127.0.0.1"_qs);
    Get<QLineEdit>("medt2")->setText(QString::number(peer.Port()));
    QTest::mouseClick(Get("btn1"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Accept() && Has("[Info] Connected..."); }, kWait));
    form->ListenAtStart(QString::number(port));
    ASSERT_TRUE(form->Waiting());
    const auto entries = form->Log().Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2], "[Info] Disconnect...");
    EXPECT_EQ(entries.back(), Waiting());
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.SawEnd(); }, kWait));
    EXPECT_EQ(Status(), WaitingStatus());
}

TEST_F(Listening, SubMacFillsTheField) {
    form->SetSubMac(u"3C4D02"_qs);
    EXPECT_EQ(Get<QLineEdit>("edtSUBMAC")->text(), u"3C4D02"_qs);
}

// --name: the board's name heads the log, in the board's code page where
// it has the characters ("—" is 0x97), shown as a code point where not.
TEST_F(Listening, TheBoardsNameHeadsTheLog) {
    form->ShowBoardName(u"Painel 3 — sala ✓"_qs);
    ASSERT_EQ(form->Log().Entries().size(), 1u);
    EXPECT_EQ(form->Log().Entries().front(), "[Info] Placa: Painel 3 \x97 sala <U+2713>");
}

}  // namespace
}  // namespace orvalis::manager
