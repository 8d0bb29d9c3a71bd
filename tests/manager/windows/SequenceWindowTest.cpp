// The console's sequences window on the offscreen platform, against a
// loopback peer inside the private network namespace: editing, recording,
// running and stopping, and what the traffic log shows of it.
#include "../../e2e/BoardPeer.h"
#include "../../support/ErrorBoxes.h"
#include "../../support/TypeKeys.h"
#include "ConsoleLog.h"
#include "LoopbackPeer.h"
#include "app/ErrorBox.h"
#include "qtcore/SequenceFile.h"
#include "qtcore/QStringCodePage.h"
#include "windows/Ask.h"
#include "windows/SequenceWindow.h"
#include "windows/untPrincipal.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

namespace orvalis::manager {
namespace {

using sequence::Sequence;
using sequence::Step;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testsupport::LoopbackPeer;

// Upper limit in milliseconds for the qWaitFor calls; they return as soon as their condition
// holds, so a passing test seldom spends it.
constexpr int kWait = 5000;

// Each test gets a console of its own on a sequences file in a temporary directory, and a loopback
// peer as the board. The usual order is to write the file, open it in the form, open the window,
// connect, and then compare the log entries added from a remembered index on.
class Sequences : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);  // never the user's own file
        // Installed before the form is built, so that an error box raised at any point of the
        // form's life lands in boxes instead of waiting for a user.
        previous_ = app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { boxes.push_back(text); }));
        form = std::make_unique<TForm1>();
        path = dir.filePath(QStringLiteral("sequencias.json"));
        // No file exists at path yet, so the list starts empty. A test that writes the file
        // afterwards has to call OpenSequences again to have it read.
        form->OpenSequences(path);
        form->show();
        // Qt gives keyboard focus only inside the active window, and TypeInto relies on setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        // The form goes first, while the fixture's responder is still in place for anything it
        // asks on its way out.
        form.reset();
        app::SetResponder(previous_);
    }

    // Opens the window as the Comando field's menu entry does.
    void OpenWindow() {
        // The menu lives only until this method returns. The window does not depend on it: it is
        // found as a child of the form, so it also dies with the form, and window must be looked
        // up again after the form is replaced.
        std::unique_ptr<QMenu> menu = form->CreateCommandMenu();
        QAction* entry = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == u"Sequências…"_qs) entry = action;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        window = form->findChild<SequenceWindow*>();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    template <typename T = QWidget>
    T* Get(const char* name) const {
        // Searches the sequences window, not the console, so OpenWindow has to come first.
        // Controls of the console are looked up through form.
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Click(const char* name) { QTest::mouseClick(Get<QPushButton>(name), Qt::LeftButton); }
    void TypeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        test::Retype(edit, text);
    }
    void Type(const char* name, const QString& text) { TypeInto(Get<QLineEdit>(name), text); }
    // Adds a step after the selected one through the step fields.
    void AddStep(int kind, const QString& text, int ms = 0) {
        // The index picks the kind of step: 0 a command, 1 a pause, 2 a wait. The text is left
        // empty for a pause, and ms stays 0 for a command.
        Get<QComboBox>("cbbTIPO")->setCurrentIndex(kind);
        Type("edtTEXTO", text);
        Get<QSpinBox>("seMS")->setValue(ms);
        Click("btnADICIONAR");
    }
    QStringList Shown(const char* list) const {
        QStringList rows;
        auto* w = Get<QListWidget>(list);
        for (int i = 0; i < w->count(); ++i) rows << w->item(i)->text();
        return rows;
    }
    void Connect() { ConnectTo(board->Port()); }
    // Connects to the given port, which may be the simulator's instead of the board's, and returns
    // once the log shows a new connection.
    void ConnectTo(std::uint16_t portNumber) {
        auto* host = form->findChild<QLineEdit*>(QStringLiteral("medt1"));
        auto* port = form->findChild<QLineEdit*>(QStringLiteral("medt2"));
        TypeInto(host, u"127.0.0.1"_qs);
        TypeInto(port, QString::number(portNumber));
        // Counts the entries instead of looking for one, because a test may connect several times
        // with the same form and an entry left by an earlier connection would end the wait too
        // soon.
        const auto writes = [&] {
            const auto all = Entries();
            return std::count(all.begin(), all.end(), "[Info] Write...");
        };
        const auto before = writes();
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btn1")), Qt::LeftButton);
        // Accept is tried only after the new entry is there, and only when the port is the
        // loopback peer's; the simulator accepts its connections itself.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return writes() > before && (portNumber != board->Port() || board->Accept()); }, kWait));
    }
    std::vector<std::string> Entries() const { return form->Log().Entries(); }
    std::vector<std::string> EntriesFrom(std::size_t first) const {
        return testsupport::EntriesFrom(form->Log(), first);
    }
    bool Has(const std::string& entry) const { return testsupport::HasEntry(form->Log(), entry); }
    // The entries of one line sent as "Enviar" sends it (SUB MAC prefix, CR LF).
    static std::vector<std::string> SentEntries(const std::string& typed) {
        // For "L;ES;" the line is 7 bytes of prefix, 5 typed and 2 for CR LF, which gives "[Info]
        // Transmit: 14 bytes" followed by the [Txd] entry with the same line.
        const std::string line = "B91B95;" + typed + "\r\n";
        return {"[Info] Transmit: " + std::to_string(line.size()) + " bytes", "[Txd] " + line};
    }
    // Flattens groups of entries into one list, so that an expected log can mix single entries
    // with the pairs from SentEntries.
    static std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }

    // Declared first and therefore destroyed last, after the form that works on a file inside it.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TForm1> form;
    SequenceWindow* window = nullptr;
    std::vector<QString> boxes;
    // Held by pointer so that a test can put a fresh peer, with nothing received yet, in its
    // place.
    std::unique_ptr<LoopbackPeer> board = std::make_unique<LoopbackPeer>();

private:
    app::Responder previous_;
};

TEST_F(Sequences, TheWindowIsNonModalAndLeavesTheConsoleAsItWas) {
    std::vector<QRect> places;
    // Collected before the window opens, because the window becomes a child of the form and its
    // own controls would otherwise be in the list.
    const auto controls = form->findChildren<QWidget*>();
    for (QWidget* w : controls) places.push_back(w->geometry());
    OpenWindow();
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), u"Sequências"_qs);
    for (qsizetype i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), places[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(Entries().empty()) << "opening it logs nothing";
    EXPECT_FALSE(Get("btnEXECUTAR")->isEnabled()) << "nothing to run yet";
    EXPECT_FALSE(Get("btnPARAR")->isEnabled());
}

// The file is read back after the edits without any saving step, so each check also shows that the
// changes reached the disk. Later steps build on the selection that earlier clicks leave behind.
TEST_F(Sequences, EditingIsWrittenThroughAndTheListShowsIt) {
    OpenWindow();
    Type("edtNOME", u"Relés"_qs);
    Click("btnNOVA");
    AddStep(0, u"E;3P;"_qs);
    AddStep(1, {}, 500);
    AddStep(2, u"OK"_qs, 2000);
    AddStep(0, u"E;0D;"_qs);
    EXPECT_EQ(Shown("lstPASSOS"),
              (QStringList{u"E;3P;"_qs, u"Pausa de 500 ms"_qs, u"Esperar “OK” (até 2000 ms)"_qs, u"E;0D;"_qs}));
    // Moves and edits: the wait goes first, the pause becomes 250 ms, the last line goes.
    Get<QListWidget>("lstPASSOS")->setCurrentRow(2);
    // The selection has to follow the moved step. The wait goes from row 2 to 1 to 0; if row 2
    // stayed selected, the second click would move the pause back up instead.
    Click("btnSUBIR");
    Click("btnSUBIR");
    Click("btnSUBIR");  // already first: stays
    Get<QListWidget>("lstPASSOS")->setCurrentRow(2);
    // Only the time is set here. Selecting the pause has already loaded its kind into the step
    // fields, so btnALTERAR changes 500 to 250 ms and leaves it a pause.
    Get<QSpinBox>("seMS")->setValue(250);
    Click("btnALTERAR");
    Get<QListWidget>("lstPASSOS")->setCurrentRow(3);
    Click("btnDESCER");  // already last: stays
    Click("btnEXCLUIRPASSO");
    const Sequence edited{"Rel\xC3\xA9s", {Step::Wait("OK", 2000), Step::Command("E;3P;"), Step::Pause(250)}};
    EXPECT_EQ(app::ReadSequenceFile(path), std::vector<Sequence>{edited});

    // The copy becomes the selected sequence, so the rename below hits the copy and leaves "Relés"
    // alone.
    Click("btnDUPLICAR");
    Type("edtNOME", u"Outra"_qs);
    Click("btnRENOMEAR");
    Click("btnNOVA");  // a name of its own, the field naming the selected one
    EXPECT_EQ(Shown("lstSEQUENCIAS"), (QStringList{u"Relés"_qs, u"Outra"_qs, u"Nova sequência"_qs}));
    Get<QListWidget>("lstSEQUENCIAS")->setCurrentRow(0);
    // The name "Relés (2)" is free again, as the first copy is now called "Outra". The new copy
    // goes directly below its source, at row 1, and is selected, so the next btnEXCLUIR removes it
    // and not the original.
    Click("btnDUPLICAR");
    EXPECT_EQ(Shown("lstSEQUENCIAS"), (QStringList{u"Relés"_qs, u"Relés (2)"_qs, u"Outra"_qs, u"Nova sequência"_qs}));
    Click("btnEXCLUIR");
    // With the copy gone, the rows are "Relés", "Outra" and "Nova sequência", so row 2 is the last
    // one.
    Get<QListWidget>("lstSEQUENCIAS")->setCurrentRow(2);
    Click("btnEXCLUIR");
    // "Outra" began as a duplicate, so it must hold the same three steps under its new name.
    Sequence other = edited;
    other.name = "Outra";
    EXPECT_EQ(app::ReadSequenceFile(path), (std::vector<Sequence>{edited, other}));

    // The next start reads the same list.
    form = std::make_unique<TForm1>();
    // window still points into the form just destroyed; OpenWindow below replaces it before it is
    // used again.
    form->OpenSequences(path);
    OpenWindow();
    EXPECT_EQ(Shown("lstSEQUENCIAS"), (QStringList{u"Relés"_qs, u"Outra"_qs}));
}

TEST_F(Sequences, AnExportImportsBackBesideTheSequencesThere) {
    const std::vector<Sequence> list{{"A", {Step::Command("E;1S;I;"), Step::Wait("1S", 100)}}, {"B", {}}};
    app::WriteSequenceFile(path, list);
    form->OpenSequences(path);
    OpenWindow();
    const QString exported = dir.filePath(QStringLiteral("exportadas.json"));
    const QString broken = dir.filePath(QStringLiteral("quebrado.json"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Valid JSON that is not a sequences file, so the refusal has to come from the content and not
    // from the parser.
    f.write("{}");
    f.close();
    // The responder below reads this variable by reference, so assigning to it decides what the
    // next file dialog returns; an empty string stands for a cancelled one.
    QString answer = exported;
    app::Responder previous;  // the fixture's, for the error boxes
    // Questions about files are answered here and all others go on to the fixture's responder,
    // which fills boxes. The lambda refers to previous, which gets its value only when
    // SetResponder returns; that is in time, as no question is asked before the first click.
    previous = app::SetResponder([&](const app::Question& q) {
        const bool file = q.kind == app::QuestionKind::OpenFile || q.kind == app::QuestionKind::SaveFile;
        return file ? app::Answer{false, answer} : previous(q);
    });
    Click("btnEXPORTAR");
    EXPECT_EQ(app::ReadSequenceFile(exported), list);
    Click("btnIMPORTAR");
    // Names already taken get a number, so "A" comes in as "A (2)". The imported sequences go to
    // the end and the first of them, row 2, is selected.
    EXPECT_EQ(Shown("lstSEQUENCIAS"), (QStringList{"A", "B", "A (2)", "B (2)"}));
    EXPECT_EQ(Get<QListWidget>("lstSEQUENCIAS")->currentRow(), 2);
    EXPECT_EQ(app::ReadSequenceFile(path).size(), 4u);
    answer = broken;
    Click("btnIMPORTAR");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains(u"não é um arquivo de sequências"_qs)) << boxes[0].toStdString();
    EXPECT_EQ(app::ReadSequenceFile(path).size(), 4u);
    answer.clear();  // cancelled
    Click("btnIMPORTAR");
    EXPECT_EQ(app::ReadSequenceFile(path).size(), 4u);
    // Must happen before the test returns, because the lambda refers to local variables while
    // TearDown still destroys the form with a responder installed.
    app::SetResponder(previous);
}

TEST_F(Sequences, ADamagedFileIsKeptAsideAndSaidOnceInTheLog) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The closing brace is missing, so the text does not parse as JSON.
    f.write("{\"format\": \"orvalis-sequences\"");
    f.close();
    form->OpenSequences(path);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_THAT(Entries()[0], ::testing::StartsWith("[Info] Arquivo de sequ\xEAncias ileg\xEDvel ("));
    // Log entries are in Windows-1252, so the path has to be converted before it is compared.
    EXPECT_THAT(Entries()[0], ::testing::EndsWith("; guardado como " + app::ToWindows1252(path) + ".danificado"));
    QFile aside(path + ".danificado");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), "{\"format\": \"orvalis-sequences\"");
    form->OpenSequences(path);
    EXPECT_EQ(Entries().size(), 1u) << "said once";
}

TEST_F(Sequences, RunSendsItsLinesThroughEnviarsPathAndWaitsForTheAnswer) {
    app::WriteSequenceFile(
        path,
        {{"Teste", {Step::Command("L;ES;"), Step::Wait("ES;", 5000), Step::Pause(100), Step::Command("E;1S;L;")}}});
    form->OpenSequences(path);
    OpenWindow();
    Click("btnEXECUTAR");
    // Without a connection the click only logs this entry and no run begins.
    EXPECT_EQ(Entries().back(), "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida...") << "as Enviar says it";
    EXPECT_FALSE(window->Running());

    Connect();
    const std::size_t first = Entries().size();
    Click("btnEXECUTAR");
    EXPECT_TRUE(window->Running());
    EXPECT_FALSE(Get("btnEXECUTAR")->isEnabled());
    EXPECT_TRUE(Get("btnPARAR")->isEnabled());
    // The line arrives through the event loop, which qWaitFor keeps turning. The run now stands at
    // its second step and has not sent E;1S;L; yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->Received() == "B91B95;L;ES;\r\n"; }, kWait));
    EXPECT_EQ(board->Received(), "B91B95;L;ES;\r\n") << "the next line waits for the answer";
    // This answer contains "ES;" and so ends the wait. It is 30 bytes long with prefix and CR LF:
    // 7 + 3 + 9 + 9 + 2, the number in the Receive entry below.
    board->Send("B91B95;ES;00000000;10000000;\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Running(); }, kWait));
    EXPECT_EQ(board->Received(), "B91B95;L;ES;\r\nB91B95;E;1S;L;\r\n");
    // The comparison is exact, so it also shows that the pause and the satisfied wait add no
    // entries of their own.
    EXPECT_EQ(EntriesFrom(first), Joined({{"[Info] Sequ\xEAncia \"Teste\" iniciada"},
                                          SentEntries("L;ES;"),
                                          {"[Info] Receive: 30 bytes", "[Rxd] B91B95;ES;00000000;10000000;\r\n"},
                                          SentEntries("E;1S;L;"),
                                          {"[Info] Sequ\xEAncia \"Teste\" conclu\xED"
                                           "da"}}));
    EXPECT_TRUE(Get("btnEXECUTAR")->isEnabled());
}

TEST_F(Sequences, AgainstTheSimulatorTheLogShowsExactlyTheLinesSentInOrder) {
    orvalis::testsupport::BoardPeer simulator("[{\"mac\": \"00:1A:2B:B9:1B:95\"}]",
                                              {"--udp-port", "0", "--tcp-port", "0"});
    ASSERT_TRUE(simulator.WaitReady());
    app::WriteSequenceFile(
        path, {{"Placa",
                {Step::Command("E;1S;L;"), Step::Wait("1S;1;", 5000), Step::Pause(50), Step::Command("L;ES;"),
                 Step::Wait("ES;", 5000), Step::Command("E;1S;D;"), Step::Wait("1S;0;", 5000)}}});
    form->OpenSequences(path);
    OpenWindow();
    ConnectTo(simulator.tcpPort);
    const std::size_t first = Entries().size();
    Click("btnEXECUTAR");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Running(); }, kWait));
    const auto run = EntriesFrom(first);
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run.front(), "[Info] Sequ\xEAncia \"Placa\" iniciada");
    EXPECT_EQ(run.back(),
              "[Info] Sequ\xEAncia \"Placa\" conclu\xED"
              "da");
    std::vector<std::string> sent;
    std::string received;
    for (const std::string& entry : run) {
        if (entry.rfind("[Txd] ", 0) == 0) sent.push_back(entry);
        // Joined without the 6 characters of "[Rxd] ", because TCP keeps no message borders and an
        // answer may be spread over several entries.
        if (entry.rfind("[Rxd] ", 0) == 0) received += entry.substr(6);
    }
    EXPECT_THAT(sent, ElementsAre("[Txd] B91B95;E;1S;L;\r\n", "[Txd] B91B95;L;ES;\r\n", "[Txd] B91B95;E;1S;D;\r\n"));
    // The last group of the ES answer must begin with 1, since E;1S;L; has been answered by then
    // and E;1S;D; comes only later.
    EXPECT_THAT(received, ::testing::MatchesRegex(".*1S;1;.*ES;[0-9]+;1[01]*;.*1S;0;.*"));
    // The simulator writes its log on its own schedule, so the last line is awaited before the
    // whole log is compared.
    EXPECT_TRUE(simulator.WaitLogged("tcp line B91B95;E;1S;D;"));
    QStringList lines = simulator.Log().filter("tcp line ");
    EXPECT_EQ(lines, (QStringList{"tcp line B91B95;E;1S;L;", "tcp line B91B95;L;ES;", "tcp line B91B95;E;1S;D;"}));
}

TEST_F(Sequences, AWaitOutOfTimeStopsTheRun) {
    app::WriteSequenceFile(path, {{"T", {Step::Command("L;TE;"), Step::Wait("NUNCA", 200), Step::Command("E;0D;")}}});
    form->OpenSequences(path);
    OpenWindow();
    Connect();
    const std::size_t first = Entries().size();
    Click("btnEXECUTAR");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Running(); }, kWait));
    EXPECT_EQ(EntriesFrom(first),
              Joined({{"[Info] Sequ\xEAncia \"T\" iniciada"},
                      SentEntries("L;TE;"),
                      {"[Info] Sequ\xEAncia \"T\" parada: o passo 2 (esperar \"NUNCA\") excedeu o tempo de 200 ms"}}));
    // The received bytes are compared as a whole, so a third step sent after the timeout would
    // show up here. They may reach the peer later than the end of the run, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->Received() == "B91B95;L;TE;\r\n"; }, kWait));
}

TEST_F(Sequences, PararFecharAndALostConnectionStopItAtOnce) {
    // The wait of 60,000 ms is far longer than the 5000 ms of kWait, so a run that ends in time
    // was ended by the stop and not by its own limit.
    app::WriteSequenceFile(path,
                           {{"Longa", {Step::Command("L;TE;"), Step::Wait("NUNCA", 60'000), Step::Command("E;0D;")}}});
    form->OpenSequences(path);
    struct Case {
        const char* name;
        std::function<void()> stop;
        std::string ended;
    };
    // A stop asked for in the window gives only the step, while a lost connection adds its reason.
    // The lambdas look up board when called, so they act on the peer of the current pass.
    const std::vector<Case> cases = {
        {"Parar", [&] { Click("btnPARAR"); }, "[Info] Sequ\xEAncia \"Longa\" parada no passo 2"},
        {"Fechar", [&] { Click("btnFECHAR"); }, "[Info] Sequ\xEAncia \"Longa\" parada no passo 2"},
        {"closing the console's connection",
         [&] { QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btn2")), Qt::LeftButton); },
         "[Info] Sequ\xEAncia \"Longa\" parada no passo 2: conex\xE3o perdida"},
        {"the board closing it", [&] { board->Close(); },
         "[Info] Sequ\xEAncia \"Longa\" parada no passo 2: conex\xE3o perdida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each pass: the last case closes its own, and the comparisons of Received
        // need one that starts empty.
        board = std::make_unique<LoopbackPeer>();
        // The Fechar case closes the window, so it is opened again on each pass.
        OpenWindow();
        Connect();
        Click("btnEXECUTAR");
        ASSERT_TRUE(QTest::qWaitFor([&] { return board->Received() == "B91B95;L;TE;\r\n"; }, kWait));
        const std::size_t before = Entries().size();
        c.stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Running(); }, kWait));
        const auto after = EntriesFrom(before);
        // Counted over all new entries instead of taken from the last one, since closing a
        // connection may log entries around it.
        EXPECT_EQ(std::count(after.begin(), after.end(), c.ended), 1) << ::testing::PrintToString(after);
        EXPECT_EQ(board->Received(), "B91B95;L;TE;\r\n") << "nothing sent after it";
        // Parar and Fechar end the run but not the connection; it is closed here so that the next
        // pass can connect anew.
        if (form->findChild<QPushButton*>(QStringLiteral("btn2"))->isEnabled())
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btn2")), Qt::LeftButton);
    }
}

TEST_F(Sequences, RecordingKeepsTheLinesSentWithThePausesAndRunsThemAgain) {
    OpenWindow();
    Connect();
    auto* comando = form->findChild<QLineEdit*>(QStringLiteral("edtCOMANDO"));
    auto* enviar = form->findChild<QPushButton*>(QStringLiteral("btnENVIAR"));
    // This line is 16 bytes long, which is why 16 is skipped in the received bytes below.
    QTest::mouseClick(enviar, Qt::LeftButton);  // before the recording: not kept
    Click("btnGRAVAR");
    EXPECT_TRUE(window->Recording());
    EXPECT_FALSE(Get("btnEXECUTAR")->isEnabled());
    for (const QString& line : {u"L;TE;"_qs, u"E;1S;L;"_qs, u"L;ação;"_qs}) {
        TypeInto(comando, line);
        QTest::mouseClick(enviar, Qt::LeftButton);
    }
    form->btnLERTODENTClick();  // a command button's line is kept too
    Click("btnGRAVAR");
    EXPECT_FALSE(window->Recording());
    ASSERT_EQ(Shown("lstSEQUENCIAS"), QStringList{u"Gravação"_qs});
    const auto saved = app::ReadSequenceFile(path);
    ASSERT_EQ(saved.size(), 1u);
    const auto& steps = saved[0].steps;
    // Four lines with a pause between each two make 4 + 3 = 7 steps; nothing is recorded before
    // the first line or after the last.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0], Step::Command("L;TE;"));
    EXPECT_EQ(steps[1].kind, sequence::StepKind::Pause);
    EXPECT_EQ(steps[2], Step::Command("E;1S;L;"));
    EXPECT_EQ(steps[3].kind, sequence::StepKind::Pause);
    EXPECT_EQ(steps[4], Step::Command("L;a\xE7\xE3o;"));
    EXPECT_EQ(steps[5].kind, sequence::StepKind::Pause);
    EXPECT_EQ(steps[6], Step::Command("L;TE;"));
    // The pauses are measured while the test runs, so only their range can be checked.
    for (const Step& pause : {steps[1], steps[3], steps[5]}) {
        EXPECT_GE(pause.milliseconds, 0);
        EXPECT_LT(pause.milliseconds, 5000);
    }

    // The unrecorded line comes first, then the four recorded ones: 14 + 16 + 16 + 14 = 60 bytes.
    // All must have arrived before the recorded part is cut out, or it would be too short to
    // compare with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->Received().size() == 16 + 14 + 16 + 16 + 14; }, kWait));
    const std::string recorded = board->Received().substr(16);
    const std::size_t first = Entries().size();
    Click("btnEXECUTAR");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Running(); }, kWait));
    // After the replay the peer holds 16 + 2 * 60 = 136 bytes, the second 60 being the replay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->Received().size() == 16 + 2 * recorded.size(); }, kWait));
    EXPECT_EQ(board->Received().substr(16 + recorded.size()), recorded) << "the same lines, in order";
    EXPECT_EQ(EntriesFrom(first), Joined({{"[Info] Sequ\xEAncia \"Grava\xE7\xE3o\" iniciada"},
                                          SentEntries("L;TE;"),
                                          SentEntries("E;1S;L;"),
                                          SentEntries("L;a\xE7\xE3o;"),
                                          SentEntries("L;TE;"),
                                          {"[Info] Sequ\xEAncia \"Grava\xE7\xE3o\" conclu\xED"
                                           "da"}}));
}

}  // namespace
}  // namespace orvalis::manager
