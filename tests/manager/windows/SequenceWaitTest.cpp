// The sequences window's waits against the board simulator: a wait that
// follows a pause sees the answer that came during the pause, and one whose
// text never comes runs out of time.
#include "../../e2e/BoardPeer.h"
#include "../../support/ErrorBoxes.h"
#include "../../support/TypeKeys.h"
#include "ConsoleLog.h"
#include "app/Questions.h"
#include "qtcore/SequenceFile.h"
#include "windows/SequenceWindow.h"
#include "windows/untPrincipal.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

namespace orvalis::manager {
namespace {

using sequence::Step;

// Both sequences run on one connection to one simulator, one after the other. Each run is judged
// only by the log entries added since its button was pressed: the lines sent, in order, and the
// last entry, which tells how the run ended.
TEST(SequenceWait, AnAnswerThatCameDuringThePauseBeforeItEndsTheWait) {
    QStandardPaths::setTestModeEnabled(true);  // never the user's own file
    const app::Responder previous = app::SetResponder(
        orvalis::testsupport::ErrorBoxes([](const QString&, const QString&) {}));
    // Port 0 leaves the choice of a free port to the system, so the number to connect to is read
    // from simulator.tcpPort below. The last three bytes of this MAC, B9 1B 95, are the B91B95
    // prefix of the lines expected below.
    orvalis::testsupport::BoardPeer simulator("[{\"mac\": \"00:1A:2B:B9:1B:95\"}]",
                                              {"--udp-port", "0", "--tcp-port", "0"});
    ASSERT_TRUE(simulator.WaitReady());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sequencias.json"));
    // The wait's own limit is far shorter than the pause: only an answer seen
    // from before the wait began ends it in time.
    app::WriteSequenceFile(
        path, {{"Durante a pausa",
                {Step::Command("E;1S;L;"), Step::Pause(500), Step::Wait("1S;1;", 100), Step::Command("E;1S;D;")}},
               {"Sem resposta",
                {Step::Command("E;1S;D;"), Step::Pause(300), Step::Wait("1S;1;", 300), Step::Command("E;1S;L;")}}});
    TForm1 form;
    form.OpenSequences(path);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    std::unique_ptr<QMenu> menu = form.CreateCommandMenu();
    for (QAction* action : menu->actions())
        if (action->text() == u"Sequências…"_qs) action->trigger();
    auto* window = form.findChild<SequenceWindow*>();
    ASSERT_NE(window, nullptr);
    // The step kind's help says what a wait sees.
    EXPECT_THAT(window->findChild<QComboBox*>(QStringLiteral("cbbTIPO"))
                    ->itemData(static_cast<int>(sequence::StepKind::Wait), Qt::ToolTipRole)
                    .toString()
                    .toStdString(),
                ::testing::HasSubstr("durante uma pausa antes da espera"));
    orvalis::test::Retype(form.findChild<QLineEdit*>(QStringLiteral("medt1")), u"127.0.0.1"_qs);
    orvalis::test::Retype(form.findChild<QLineEdit*>(QStringLiteral("medt2")), QString::number(simulator.tcpPort));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btn1")), Qt::LeftButton);
    // The connection has to be up before the first run, since the lines of a sequence go out over
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::HasEntry(form.Log(), "[Info] Write..."); }, 5000));

    struct Case {
        int row;
        std::vector<std::string> sent;
        std::string ended;
    };
    // Row 0 pauses 500 ms and then waits at most 100 ms, so the answer to E;1S;L; has to count
    // although it came before the wait began; the fourth step then sends E;1S;D;. Row 1 switches
    // off instead, so "1S;1;" never comes: step 3, counted from 1, gives up after 300 ms and
    // E;1S;L; is not sent. The literal is split after \xED because the letters "da" are hex digits
    // and would be read as part of the escape.
    const std::vector<Case> cases = {
        {0,
         {"[Txd] B91B95;E;1S;L;\r\n", "[Txd] B91B95;E;1S;D;\r\n"},
         "[Info] Sequ\xEAncia \"Durante a pausa\" conclu\xED"
         "da"},
        {1,
         {"[Txd] B91B95;E;1S;D;\r\n"},
         "[Info] Sequ\xEAncia \"Sem resposta\" parada: o passo 3 (esperar \"1S;1;\") excedeu o tempo de 300 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        window->findChild<QListWidget*>(QStringLiteral("lstSEQUENCIAS"))->setCurrentRow(c.row);
        // Taken before the click, so that the entries of the earlier run stay out of this one.
        const std::size_t first = form.Log().Entries().size();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnEXECUTAR")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Running(); }, 5000));
        const auto run = testsupport::EntriesFrom(form.Log(), first);
        std::vector<std::string> sent;
        for (const std::string& entry : run)
            if (entry.rfind("[Txd] ", 0) == 0) sent.push_back(entry);
        EXPECT_EQ(sent, c.sent);
        // Stops here on an empty run, as back() on an empty vector is undefined.
        ASSERT_FALSE(run.empty());
        EXPECT_EQ(run.back(), c.ended);
    }
    app::SetResponder(previous);
}

}  // namespace
}  // namespace orvalis::manager
