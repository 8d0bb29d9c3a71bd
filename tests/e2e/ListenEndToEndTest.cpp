// A board set to client mode stays reachable: OrvalisConfig's real windows
// write client mode with a remote address of this PC to the simulator's
// board, the board dials, and OrvalisManager's real window waiting on that
// port takes it, sends it a command, takes it back after a restart and
// refuses a second peer. Inside the test's private network namespace, on the
// programs' own UDP ports.

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include "BoardPeer.h"
#include "../support/ErrorBoxes.h"
#include "app/Questions.h"
#include "qtcore/UserSettings.h"
#include "discovery/ConsoleLaunch.h"
#include "discovery/DeviceListActions.h"
#include "discovery/Forms.h"
#include "settings/ListCombo.h"
#include "settings/MaskedEdit.h"
#include "system/Error.h"
#include "system/Stream.h"
#include "windows/untPrincipal.h"

namespace orvalis {
namespace {

using testsupport::BoardPeer;

constexpr std::uint16_t kConsolePort = 3000;

class ListenEndToEnd : public ::testing::Test {
protected:
    config::DeviceState state;
    std::vector<QString> errors;
    std::unique_ptr<config::Forms> forms;
    std::unique_ptr<manager::TForm1> console;
    std::vector<QStringList> started;
    QTemporaryDir settings;

    void SetUp() override {
        app::SetSettingsFolder(settings.path());
        // The error boxes are kept; a yes/no question is answered "Sim".
        app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { errors.push_back(text); },
                                             [](const app::Question&) {
                                                 return app::Answer{true, {}};
                                             }));
        config::ConsoleLaunch::SetStarter([this](const QString&, const QStringList& arguments) {
            started.push_back(arguments);
            return true;
        });
    }
    void TearDown() override {
        console.reset();
        forms.reset();
        config::ConsoleLaunch::SetStarter(nullptr);
        app::SetResponder(nullptr);
        app::SetSettingsFolder({});
    }

    QTableWidget* List() { return forms->frmPrincipal.vlstedtrEquipamentos; }
    bool WaitRows(int n) {
        return QTest::qWaitFor([&] { return state.TotalEquipamentos == n && List()->rowCount() == n; }, 5000);
    }
    void OpenRow(int row) {
        const QPoint at = List()->visualRect(List()->model()->index(row - 1, 0)).center();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    }
    static void Retype(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    bool Logged(const std::string& entry) const {
        const auto entries = console->Log().Entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    std::size_t Count(const std::string& prefix) const {
        std::size_t n = 0;
        for (const auto& e : console->Log().Entries()) n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(ListenEndToEnd, ABoardSetToClientModeDialsTheWaitingConsoleAndComesBackAfterARestart) {
    auto simulator = BoardPeer::Simulator({"--console-port", "0", "--quiet"});
    ASSERT_TRUE(simulator->WaitReady());
    console = std::make_unique<manager::TForm1>();
    console->show();
    console->ListenAtStart(QString::number(kConsolePort));
    ASSERT_TRUE(console->Waiting());

    forms = std::make_unique<config::Forms>(state);
    forms->frmPrincipal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&forms->frmPrincipal));
    ASSERT_TRUE(WaitRows(5));

    // The first board (the console's, SUB MAC B91B95) to client mode,
    // remote 127.0.0.1:3000, and "Enviar".
    OpenRow(1);
    auto& dialog = forms->frmConfiguracoes;
    ASSERT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.cbbOpeMod, Qt::Key_Down);
    ASSERT_EQ(dialog.cbbOpeMod->ItemIndex(), 1);
    Retype(dialog.medtRemIPAdd, "127.0.0.1");
    Retype(dialog.medtRemPor, QString::number(kConsolePort));
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    ASSERT_FALSE(dialog.isVisible());

    // The board dials; the console takes it and "Ligar relé" reaches it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count("[Info] Placa conectada: 127.0.0.1:") == 1; }, 8000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Logged("[Info] Write..."); }, 3000));
    ASSERT_TRUE(simulator->WaitLogged("tcp connect"));
    console->btnLIGRELClick();
    EXPECT_TRUE(simulator->WaitLogged("tcp line B91B95;E;1S;L;"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Logged("[Rxd] B91B95;1S;1;\r\n"); }, 3000));
    EXPECT_TRUE(console->StatusText().startsWith(u"Conectado a 127.0.0.1:"_qs)) << console->StatusText().toStdString();

    // A second peer while the board is up is refused and logged.
    system::StreamSocket second;
    ASSERT_EQ(second.Open(), 0);
    const int dialled = second.Connect({system::kLoopbackAddress, kConsolePort});
    ASSERT_TRUE(dialled == 0 || system::WouldBlock(dialled));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count("[Info] Conex\xE3o recusada: 127.0.0.1:") == 1; }, 3000));

    // The list shows the board in client mode; "Abrir console" on it waits
    // on its remote port, with nothing to say of the address (this PC's).
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state.TotalEquipamentos == 5 && state.Equipamentos[1].OpeMod == "1"; }, 5000));
    List()->setCurrentCell(0, 0);
    forms->frmPrincipal.ConsoleActions->AbrirConsoleClick();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], QStringList({"--listen", "3000", "--submac", "B91B95"}));

    // "Re-iniciar": the board goes, the console waits, and takes it back
    // once the board dials again.
    OpenRow(1);
    ASSERT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.btnReset, Qt::LeftButton);
    EXPECT_TRUE(simulator->WaitLogged("tcp restart"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count("[Info] Aguardando conex\xE3o na porta 3000...") == 2; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count("[Info] Placa conectada: 127.0.0.1:") == 2; }, 10000));
    const qsizetype lines = simulator->Log().count("tcp line B91B95;E;1S;L;");
    console->btnLIGRELClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return simulator->Log().count("tcp line B91B95;E;1S;L;") == lines + 1; }, 3000));
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
}

}  // namespace
}  // namespace orvalis
