// OrvalisConfig's windows as Windows draws them: on the "windows" platform
// under wine, at the DPI the run was started at (96, 120 and 144), with the
// face the program really gets there (its own font, as its main() sets it).
// Every caption of the main window and of the settings dialog fits its
// control, every control is within reach on the screen of the run, and the
// status texts a technician must read (no board answered, the reply port
// held by another socket) come out of the real endpoints in their Windows
// wording and fit the bar.
#include "../../support/ErrorBoxes.h"
#include "../../support/CaptionsFit.h"
#include "../../support/OnWindows.h"
#include "../../support/WithinReach.h"
#include "../protocol/UdpPeer.h"
#include "StatusFit.h"
#include "qtcore/UserSettings.h"
#include "app/ErrorBox.h"
#include "discovery/DeviceListActions.h"
#include "discovery/Forms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

namespace orvalis::config {
namespace {

using testsupport::UdpPeer;

class ConfigOnWindows : public ::testing::Test {
protected:
    void SetUp() override {
        QApplication::setFont(ProgramFont());
        app::SetSettingsFolder(settings.path());
        app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { errors.push_back(text); }));
    }
    void TearDown() override {
        forms.reset();
        app::SetResponder(nullptr);
        app::SetSettingsFolder({});
    }
    // The program's windows, their requests to `board` on loopback, the
    // answers awaited at `replyPort`.
    TfrmPrincipal& Make(std::uint16_t replyPort = 0) {
        forms = std::make_unique<Forms>(state, EndpointAddresses{"127.0.0.1", board.Port(), replyPort});
        forms->frmPrincipal.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&forms->frmPrincipal));
        return forms->frmPrincipal;
    }
    // The status text once the first cycle has closed.
    QString Status() {
        QLabel* text = forms->frmPrincipal.StatusText1;
        if (!QTest::qWaitFor([&] { return !text->text().isEmpty(); }, 8000)) return QStringLiteral("(none)");
        return text->text();
    }
    void ExpectItFitsTheBar() {
        QLabel* text = forms->frmPrincipal.StatusText1;
        const int needed = text->fontMetrics().horizontalAdvance(text->text());
        EXPECT_LE(needed, text->contentsRect().width())
            << text->text().toStdString() << " at " << forms->frmPrincipal.devicePixelRatioF();
    }

    QTemporaryDir settings;
    DeviceState state;
    UdpPeer board;  // stands for the boards' port; it never answers
    std::vector<QString> errors;
    std::unique_ptr<Forms> forms;
};

TEST_F(ConfigOnWindows, RunsAtTheScreensDpi) { test::ExpectTheRunsDpi(&Make()); }

TEST_F(ConfigOnWindows, DrawsInAnOutlineFace) {
    TfrmPrincipal& window = Make();
    std::cout << "face: " << QFontInfo(window.font()).family().toStdString() << "\n";
    test::ExpectOutlineFace(&window);
    test::ExpectOutlineFace(&forms->frmConfiguracoes);
}

TEST_F(ConfigOnWindows, EveryCaptionOfTheMainWindowFits) {
    TfrmPrincipal& window = Make();
    test::ExpectCaptionsFit(&window);
    test::KeepAPicture(&window, QStringLiteral("config"));
}

TEST_F(ConfigOnWindows, EveryPartOfTheStatusTextFitsTheBar) {
    TfrmPrincipal& window = Make();
    std::string first;
    for (const auto& [name, facts] : StatusFactsWithEveryPart(true)) {
        SCOPED_TRACE(name);
        const std::string text = ExpectEveryPartInTheBar(window.StatusText1, facts);
        if (first.empty()) first = text;
    }
    // A picture of the bar with the most parts, as the window shows them.
    window.StatusText1->setText(QString::fromStdString(first));
    test::KeepAPicture(&window, QStringLiteral("config-status"));
}

TEST_F(ConfigOnWindows, EveryCaptionOfTheSettingsDialogFits) {
    Make();
    TfrmConfiguracoes& dialog = forms->frmConfiguracoes;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    test::ExpectCaptionsFit(&dialog);
    test::KeepAPicture(&dialog, QStringLiteral("settings"));
}

TEST_F(ConfigOnWindows, EveryControlOfTheMainWindowWithinReach) {
    TfrmPrincipal& window = Make();
    test::ExpectEveryControlWithinReach(&window, QSize(window.width(), window.height()));
}

// At the program's own reply port (CTest runs it alone for that).
TEST_F(ConfigOnWindows, NoAnswerNamesTheFirewallAndThePort) {
    Make(kReplyPort);
    ASSERT_TRUE(forms->frmPrincipal.IdUDPServer1().IsActive());
    EXPECT_EQ(Status(), QStringLiteral("Nenhum equipamento respondeu. Verifique cabo, adaptador e firewall "
                                       "(porta UDP 49401)."));
    ExpectItFitsTheBar();
    ASSERT_TRUE(board.Receive(0).has_value());  // the request went out
    EXPECT_TRUE(errors.empty());
}

// Wine's table of UDP endpoints carries no owning process.
bool UnderWine() {
    return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Wine"), QSettings::NativeFormat)
               .childGroups()
               .size() > 0;
}

// A second socket of this process holds the port: Windows names the program
// that holds it, wine says "outro programa".
TEST_F(ConfigOnWindows, AHeldPortNamesItsHolder) {
    UdpPeer holder;
    Make(holder.Port());
    ASSERT_FALSE(forms->frmPrincipal.IdUDPServer1().IsActive());
    EXPECT_EQ(errors.size(), 1u);
    const QString self = UnderWine() ? QStringLiteral("outro programa")
                                     : QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(Status(), "Porta UDP " + QString::number(holder.Port()) + " em uso por " + self +
                            ": feche-o e clique em \"Atualizar\".");
    ExpectItFitsTheBar();
}

}  // namespace
}  // namespace orvalis::config
