// "Abrir console" in the device list: the console's command line for a
// board in each mode, the status text when a board in client mode dials an
// address that is none of this PC's, the keys and the menu entry, and the
// error box when the console program is missing.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include "../../support/ReplyRecord.h"
#include "../protocol/UdpPeer.h"
#include "../../support/ErrorBoxes.h"
#include "app/Questions.h"
#include "qtcore/UserSettings.h"
#include "discovery/ConsoleLaunch.h"
#include "discovery/DeviceListActions.h"
#include "discovery/untPrincipal.h"
#include "protocol/UdpEndpoints.h"

namespace orvalis::config {
namespace {

using ::testing::ElementsAre;

// ConsoleFor and ConsolePlaces are tested with plain values; the fixture then drives a real
// TfrmPrincipal holding two boards fed through its read handler. A launch goes from the menu entry
// or the key to the starter set in SetUp, which records program and arguments instead of running
// anything. The starter, program folder, responder and settings folder are set outside the window,
// so they are put in place before it is made and reset after it is gone. A test that expects a
// launch must call PlaceConsole first, since the program is looked for on disk.
constexpr std::uint32_t kLoopback = 0x7F000001;

// The MAC is fixed; its last three bytes, B9:1B:95, are the B91B95 expected after --submac.
Tparametros Board(const char* mode, const char* ip, const char* port, const char* remote, const char* remotePort) {
    Tparametros b;
    b.MACAdd = "00:1A:2B:B9:1B:95";
    b.OpeMod = mode;
    b.LocIPAdd = ip;
    b.LocPor = port;
    b.RemIPAdd = remote;
    b.RemPor = remotePort;
    return b;
}

TEST(ConsoleFor, ServerModeConnectsClientModeListensAndAForeignRemoteIsSaid) {
    struct Row {
        const char* name;
        Tparametros board;
        QStringList arguments;
        QString notice;
    };
    // Server mode connects to the board's own address and port; client mode listens on the board's
    // remote port, 3000, and takes nothing from its local one. A remote address that is not this
    // PC's adds a notice but leaves the arguments the same.
    const Row rows[] = {
        {"server mode",
         Board("0", "192.168.0.101", "2051", "0.0.0.0", "0"),
         {"--connect", "192.168.0.101:2051", "--submac", "B91B95"},
         {}},
        {"client mode to this PC",
         Board("1", "192.168.0.101", "2051", "127.0.0.1", "3000"),
         {"--listen", "3000", "--submac", "B91B95"},
         {}},
        {"client mode elsewhere",
         Board("1", "192.168.0.101", "2051", "10.0.0.5", "3000"),
         {"--listen", "3000", "--submac", "B91B95"},
         u"A placa conecta-se a 10.0.0.5:3000, que não é um endereço deste computador."_qs},
        // The dialog's form: blanks inside the digit groups, the mode as a list position.
        {"as the dialog stores it",
         Board("1", "192.168.0  .101", "2051", "127.0  .0  .1  ", "3000"),
         {"--listen", "3000", "--submac", "B91B95"},
         {}},
    };
    for (const Row& r : rows) {
        const ConsoleStart start = ConsoleFor(r.board, {kLoopback, 0xC0A8000A});
        EXPECT_EQ(start.arguments, r.arguments) << r.name;
        EXPECT_EQ(start.notice, r.notice) << r.name;
    }
    Tparametros lower = Board("0", "10.1.2.3", "4000", "0.0.0.0", "0");
    lower.MACAdd = "00:1a:2b:3c:4d:0e";
    // The hex digits come out in upper case whatever the case of the MAC. last() is the --submac
    // value because no name is given; a name would follow it.
    EXPECT_EQ(ConsoleFor(lower, {}).arguments.last(), u"3C4D0E"_qs);
}

TEST(ConsolePlaces, BesideTheProgramThenTheBuildTree) {
    const QStringList places = ConsolePlaces(u"/opt/orvalis/bin"_qs);
    ASSERT_EQ(places.size(), 2);
    // A prefix test, which leaves room for an ending after the program's name.
    EXPECT_TRUE(places[0].startsWith(u"/opt/orvalis/bin/OrvalisManager"_qs));
    // section(0, -2) drops the file name. The ".." parts are still there: the place is compared as
    // built, not resolved.
    EXPECT_EQ(places[1].section(u'/', 0, -2), u"/opt/orvalis/bin/../../manager"_qs);
}

// The window works on state, which the tests also read and change directly, so state is declared
// first and outlives it.
class ConsoleLaunchWindow : public ::testing::Test {
protected:
    DeviceState state;
    testsupport::UdpPeer board;
    std::unique_ptr<TfrmPrincipal> window;
    std::vector<QString> errors;
    int settingsOpened = 0;
    std::vector<std::pair<QString, QStringList>> started;
    QTemporaryDir folder;
    QTemporaryDir settings;

    void SetUp() override {
        app::SetSettingsFolder(settings.path());
        app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { errors.push_back(text); }));
        // Returning true reports a successful start, so no error box comes from the starter
        // itself.
        ConsoleLaunch::SetStarter([this](const QString& program, const QStringList& arguments) {
            started.emplace_back(program, arguments);
            return true;
        });
        ConsoleLaunch::SetProgramFolder(folder.path());
        // Requests go to the test's own peer port. Reply port 0 lets the system pick a free one,
        // so the test does not depend on a fixed port being free.
        window = std::make_unique<TfrmPrincipal>(state, EndpointAddresses{kBroadcastAddress, board.Port(), 0});
        window->SetOpenSettings([this] { ++settingsOpened; });
        window->show();  // starts a cycle: the answers below are its own
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A server-mode board at 192.168.0.101:2051, and a client-mode board
        // that dials 10.0.0.5:3000.
        window->IdUDPServer1UDPRead(orvalis::testsupport::ReplyRecord(
            {{5, {0x00, 0x1A, 0x2B, 0xB9, 0x1B, 0x95}}, {29, {192, 168, 0, 101}}, {35, {0x03, 0x08}}}));
        // Ports are stored low byte first: B8 0B is 0x0BB8 = 3000, as 03 08 above is 2051. Byte 50
        // set to 1 makes this board a client; the first record does not set it and comes out in
        // server mode.
        window->IdUDPServer1UDPRead(orvalis::testsupport::ReplyRecord({{5, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x02}},
                                                                       {29, {192, 168, 0, 102}},
                                                                       {50, {1}},
                                                                       {51, {10, 0, 0, 5}},
                                                                       {57, {0xB8, 0x0B}}}));
    }
    // The starter and the responder capture this fixture, so they must be cleared before it is
    // destroyed, and the window goes first because it may still use them.
    void TearDown() override {
        window.reset();
        ConsoleLaunch::SetStarter(nullptr);
        ConsoleLaunch::SetProgramFolder({});
        app::SetResponder(nullptr);
        app::SetSettingsFolder({});
    }
    void PlaceConsole() {
        QFile program(folder.filePath("OrvalisManager"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(program.permissions() | QFile::ExeOwner);
    }
    QTableWidget* List() { return window->vlstedtrEquipamentos; }
    // Rows count from 1 here, like the device slots, while the table widget counts from 0.
    void Choose(int row) {
        List()->setFocus();
        List()->setCurrentCell(row - 1, 0);
    }
    QAction* Entry() { return window->findChild<QAction*>("AbrirConsole"); }
};

TEST_F(ConsoleLaunchWindow, CtrlEnterAndTheMenuEntryStartOneConsolePerBoard) {
    PlaceConsole();
    ASSERT_EQ(state.TotalEquipamentos, 2);
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(Entry()->text(), u"Abrir console"_qs);
    // value(0) gives null for an empty menu, where indexing would be out of range.
    EXPECT_EQ(window->ListActions->Menu->actions().value(0), Entry());

    Choose(1);
    QTest::keyClick(List(), Qt::Key_Return, Qt::ControlModifier);
    Choose(2);
    Entry()->trigger();
    // The path is compared in canonical form, with links resolved, because the temporary folder
    // may lie behind one. It is empty for a file that does not exist, so PlaceConsole has to come
    // first.
    const QString program = QFileInfo(folder.filePath("OrvalisManager")).canonicalFilePath();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].first, program);
    EXPECT_EQ(started[0].second, QStringList({"--connect", "192.168.0.101:2051", "--submac", "B91B95"}));
    EXPECT_EQ(started[1].second, QStringList({"--listen", "3000", "--submac", "3C4D02"}));
    const QString notice = u"A placa conecta-se a 10.0.0.5:3000, que não é um endereço deste computador."_qs;
    // The foreign address does not stop the second launch: the console was started and the notice
    // is shown as well, also under the name that screen readers use.
    EXPECT_EQ(window->StatusText1->text(), notice);
    EXPECT_EQ(window->statusBar()->accessibleName(), notice);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(settingsOpened, 0) << "Ctrl+Enter opened the settings as Enter does";
}

// A board the address book names hands its name to the console's log.
TEST_F(ConsoleLaunchWindow, ANamedBoardsConsoleIsGivenItsName) {
    PlaceConsole();
    // Set after SetUp has fed the replies, because a record that arrives overwrites its slot's
    // origin. Slot 1 is the server-mode board.
    state.Origins[1].name = "Painel 3 — sala";
    Choose(1);
    Entry()->trigger();
    ASSERT_EQ(started.size(), 1u);
    // The name is one argument of its own, so its blanks and dash need no quoting.
    EXPECT_EQ(started[0].second,
              QStringList({"--connect", "192.168.0.101:2051", "--submac", "B91B95", "--name", u"Painel 3 — sala"_qs}));
}

// PlaceConsole is left out, so the program folder is empty. The message must list both places
// searched, the program's folder and the build tree.
TEST_F(ConsoleLaunchWindow, AMissingConsoleIsAnErrorBoxNamingWhereItWasLookedFor) {
    Choose(1);
    Entry()->trigger();
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(u"O console (OrvalisManager) não foi encontrado em: "_qs))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QFileInfo(folder.path()).absoluteFilePath() + u"/OrvalisManager"_qs));
    EXPECT_TRUE(errors[0].contains(u"/manager/OrvalisManager"_qs));
}

TEST_F(ConsoleLaunchWindow, TheBlankRowOrTheTitleStartsNothing) {
    PlaceConsole();
    window->btnAtualizarClick();  // empties the list
    // Row 1 is now blank, though clearing the list does not wipe the records in state. A launch
    // that read slot 1 without checking the count would start a console for a board no longer
    // listed.
    Choose(1);
    Entry()->trigger();
    QTest::keyClick(List(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace orvalis::config
