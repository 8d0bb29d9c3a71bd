// The configuration dialog: its window and controls as created, loading a
// decoded board and storing it back, the mode rule, a failing load, and
// opening and closing.
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "../../support/ErrorBoxes.h"
#include "../../support/AccessibleNames.h"
#include "../../support/CaptionsFit.h"
#include "Boards.h"
#include "settings/ListCombo.h"
#include "settings/MaskedEdit.h"
#include "app/ErrorBox.h"
#include "qtcore/QStringCodePage.h"
#include "protocol/UdpEndpoints.h"
#include "settings/untConfiguracoes.h"
#include "discovery/Forms.h"

namespace orvalis::config {
namespace {

using namespace testsupport;

// Keeps the accents of the Portuguese captions, which the tests hold as UTF-8 literals.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class Dialog : public testing::Test {
protected:
    void SetUp() override {
        app::SetResponder(orvalis::testsupport::ErrorBoxes([this](const QString& caption, const QString& text) {
            captions.push_back(caption);
            errors.push_back(text);
        }));
        dialog = std::make_unique<TfrmConfiguracoes>(state, sender);
    }
    void TearDown() override { app::SetResponder(nullptr); }

    template <typename W>
    W* Child(const char* name) {
        // Searches all levels below the dialog, so controls on either page are found by object
        // name. A wrong type gives null just as a wrong name does.
        W* w = dialog->findChild<W*>(QString::fromLatin1(name));
        // EXPECT, not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. The caller then gets the null pointer.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Declared before the dialog, as is sender, so that both outlive it: members are destroyed in
    // reverse order.
    DeviceState state;
    BroadcastSender sender{"127.0.0.1", 9};  // nothing here sends
    std::unique_ptr<TfrmConfiguracoes> dialog;
    // Filled together, one entry each per reported error, so the same index in both belongs to one
    // error box.
    std::vector<QString> captions, errors;
};

TEST_F(Dialog, WindowIsAFixedDialogWithoutMaximise) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmConfiguracoes"));
    EXPECT_EQ(dialog->windowTitle(), U("Configurações"));
    EXPECT_EQ(dialog->size(), QSize(464, 442));
    // A minimum and a maximum equal to the size keep the operator from resizing the window.
    EXPECT_EQ(dialog->minimumSize(), QSize(464, 442));
    EXPECT_EQ(dialog->maximumSize(), QSize(464, 442));
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    // Building the dialog must not show it; that is left to Abrir.
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_FALSE(dialog->isModal());

    auto* pages = Child<QTabWidget>("pgc1");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Ethernet"));
    EXPECT_EQ(pages->widget(0)->objectName(), QStringLiteral("tsInterface"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Outros"));
    EXPECT_EQ(pages->widget(1)->objectName(), QStringLiteral("tsOutros"));
    // The pages leave a border of one pixel in pnl1: 1 + 462 + 1 is its width of 464 and 1 + 399 +
    // 1 its height of 401. With the 41 of pnl2 below, the window's height of 442 is filled.
    EXPECT_EQ(pages->geometry(), QRect(1, 1, 462, 399));
    EXPECT_EQ(Child<QWidget>("pnl1")->geometry(), QRect(0, 0, 464, 401));
    EXPECT_EQ(Child<QWidget>("pnl2")->geometry(), QRect(0, 401, 464, 41));
}

struct Placed {
    const char* name;
    const char* parent;
    // Relative to the parent named above, not to the window.
    QRect geometry;
    const char* caption;  // labels and buttons
    bool enabled;
    // The control's own hidden flag, which does not depend on whether the dialog or its page is
    // showing.
    bool hidden;
};

TEST_F(Dialog, EveryControlAtItsPlaceWithItsCaptionAndState) {
    // The remote controls start disabled, which agrees with the operation mode's first entry,
    // server. The MAC address and the left column of tsOutros are disabled too; the right column
    // there is enabled but hidden.
    const Placed placed[] = {
        {"lblMACAdd", "tsInterface", {10, 5, 200, 15}, "Endereço MAC", false, false},
        {"medtMACAdd", "tsInterface", {10, 20, 200, 21}, nullptr, false, false},
        {"lblDHCP", "tsInterface", {10, 45, 200, 15}, "DHCP", true, false},
        {"cbbDHCP", "tsInterface", {10, 60, 200, 21}, nullptr, true, false},
        {"lblOpeMod", "tsInterface", {10, 85, 200, 15}, "Modo de operação", true, false},
        {"cbbOpeMod", "tsInterface", {10, 100, 200, 21}, nullptr, true, false},
        {"lblConTim", "tsInterface", {10, 125, 200, 15}, "Tempo de inatividade (min)", true, false},
        {"medtConTim", "tsInterface", {10, 140, 200, 21}, nullptr, true, false},
        {"lblLocIPAdd", "tsInterface", {240, 5, 200, 15}, "IP local", true, false},
        {"medtLocIPAdd", "tsInterface", {240, 20, 200, 21}, nullptr, true, false},
        {"lblLocPor", "tsInterface", {240, 45, 200, 15}, "Porta local", true, false},
        {"medtLocPor", "tsInterface", {240, 60, 200, 21}, nullptr, true, false},
        {"lbl5GatIPAdd", "tsInterface", {240, 85, 200, 15}, "IP do Gateway", true, false},
        {"medtGatIPAdd", "tsInterface", {240, 100, 200, 21}, nullptr, true, false},
        {"lblSubNetMas", "tsInterface", {240, 125, 200, 15}, "Máscara de sub-rede", true, false},
        {"medtSubNetMas", "tsInterface", {240, 140, 200, 21}, nullptr, true, false},
        {"lblRemIPAdd", "tsInterface", {240, 165, 200, 15}, "IP remoto", false, false},
        {"medtRemIPAdd", "tsInterface", {240, 180, 200, 21}, nullptr, false, false},
        {"lblRemPor", "tsInterface", {240, 205, 200, 15}, "Porta remota", false, false},
        {"medtRemPor", "tsInterface", {240, 220, 200, 21}, nullptr, false, false},
        {"lblHarID", "tsOutros", {10, 5, 200, 15}, "Código da placa", false, false},
        {"medtHarID", "tsOutros", {10, 20, 200, 21}, nullptr, false, false},
        {"lblSerialNumber", "tsOutros", {10, 45, 200, 15}, "Número de série", false, false},
        {"medtSerialNumber", "tsOutros", {10, 60, 200, 21}, nullptr, false, false},
        {"lblDate", "tsOutros", {10, 85, 200, 15}, "Data de fabricação", false, false},
        {"medtDate", "tsOutros", {10, 100, 200, 21}, nullptr, false, false},
        {"lblFirver", "tsOutros", {10, 125, 200, 15}, "Versão firmware", false, false},
        {"medtFirVer", "tsOutros", {10, 140, 200, 21}, nullptr, false, false},
        {"lbl1", "tsOutros", {250, 5, 199, 15}, "Baud-rate", true, true},
        {"cbbSerBauRat", "tsOutros", {250, 20, 199, 21}, nullptr, true, true},
        {"lbl2", "tsOutros", {250, 45, 199, 15}, "Paridade", true, true},
        {"cbbSerPar", "tsOutros", {250, 60, 199, 21}, nullptr, true, true},
        {"lblSerDatBit", "tsOutros", {250, 85, 199, 15}, "Data-bit", true, true},
        {"cbbSerDatBit", "tsOutros", {250, 100, 199, 21}, nullptr, true, true},
        {"lblSerIntChaDel", "tsOutros", {250, 125, 199, 15}, "Tempo entre caracteres (ms)", true, true},
        {"medtSerIntChaDel", "tsOutros", {250, 140, 195, 21}, nullptr, true, true},
        {"btnDefault", "pnl2", {10, 9, 60, 25}, "Padrão", true, false},
        {"btnReset", "pnl2", {75, 9, 60, 25}, "Re-iniciar", true, false},
        {"btnOk", "pnl2", {331, 9, 60, 25}, "Enviar", true, false},
        {"btnCancelar", "pnl2", {394, 9, 60, 25}, "Fechar", true, false},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        QWidget* w = Child<QWidget>(p.name);
        // Stops the whole test at a missing control, since the checks below use the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(p.parent));
        EXPECT_EQ(w->geometry(), p.geometry);
        EXPECT_EQ(w->isEnabled(), p.enabled);
        // isHidden is false for a control that will appear with its parent. isVisible would be
        // false for all of them here, as the dialog has not been shown.
        EXPECT_EQ(w->isHidden(), p.hidden);
        // The casts give null for edits and list boxes, so their null captions are never compared.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), U(p.caption));
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(button->text(), U(p.caption));
            EXPECT_FALSE(button->autoDefault());  // Enter in a field starts no action
        }
    }
}

// In the program's face, on both pages and in both modes' controls.
TEST_F(Dialog, EveryCaptionFitsItsControl) {
    // Set before a second dialog is built, so that this one is created in the program's face; the
    // fixture's own dialog was built before the change.
    QApplication::setFont(ProgramFont());
    auto shown = std::make_unique<TfrmConfiguracoes>(state, sender);
    shown->show();
    // The captions are measured on a window that is really on the screen, not on one still waiting
    // to be shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
    test::ExpectCaptionsFit(shown.get());
    // Destroyed before the font changes again, so the dialog does not live through a second change
    // of face.
    shown.reset();
    QApplication::setFont(QFont());
}

TEST_F(Dialog, ButtonsShowTheirHints) {
    EXPECT_EQ(Child<QPushButton>("btnDefault")->toolTip(), U("Voltar os parâmetros ao padrão de fábrica"));
    EXPECT_EQ(Child<QPushButton>("btnReset")->toolTip(), U("Re-inicializar o equipamento"));
    EXPECT_EQ(Child<QPushButton>("btnOk")->toolTip(), U("Enviar parâmetros para o equipamento"));
    EXPECT_EQ(Child<QPushButton>("btnCancelar")->toolTip(), U("Fechar a janela"));
}

TEST_F(Dialog, ListBoxesHoldTheirEntriesAndStartAtTheirEntry) {
    struct Entries {
        const char* name;
        std::vector<const char*> texts;
        int index;
    };
    // The number in an entry's text is not always its index. The baud rate and data bits lists
    // count from 1, so "5- 38400 bps" has index 4, the value that board A also sends. The blank
    // before "0- Sem paridade" is part of the text.
    const Entries lists[] = {
        {"cbbDHCP", {"0- Desabilitado", "1- Habilitado"}, 0},
        {"cbbOpeMod", {"0- Servidor", "1- Cliente"}, 0},
        {"cbbSerBauRat",
         {"1- 2400 bps", "2- 4800 bps", "3- 9600 bps", "4- 19200 bps", "5- 38400 bps", "6- 57600 bps", "7- 115200 bps"},
         4},
        {"cbbSerPar",
         {" 0- Sem paridade", "1- Paridade par", "2- Paridade ímpar", "3- Paridade marca", "4- Paridade espaço"},
         0},
        {"cbbSerDatBit", {"1- 8 bits"}, 0},
    };
    for (const Entries& l : lists) {
        SCOPED_TRACE(l.name);
        auto* combo = Child<ListCombo>(l.name);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), static_cast<int>(l.texts.size()));
        // Compares the order as well as the texts, because what is loaded and stored is the
        // position in the list.
        for (int k = 0; k < combo->count(); ++k) EXPECT_EQ(combo->itemText(k), U(l.texts[k]));
        EXPECT_EQ(combo->ItemIndex(), l.index);
        EXPECT_EQ(combo->currentText(), U(l.texts[static_cast<std::size_t>(l.index)]));
    }
}

TEST_F(Dialog, MaskedFieldsStartEmptyInTheirMasks) {
    // An empty field still returns its whole mask, with a blank for each open position: two per
    // part of the MAC address, three per part of an IP address, five for a port, two for the
    // timeout and three for the character interval.
    const std::pair<const char*, std::string> fields[] = {
        {"medtMACAdd", "  :  :  :  :  :  "}, {"medtConTim", "  "},
        {"medtLocIPAdd", "   .   .   .   "}, {"medtLocPor", "     "},
        {"medtGatIPAdd", "   .   .   .   "}, {"medtSubNetMas", "   .   .   .   "},
        {"medtRemIPAdd", "   .   .   .   "}, {"medtRemPor", "     "},
        {"medtSerIntChaDel", "   "},
    };
    for (const auto& [name, text] : fields) EXPECT_EQ(Child<MaskedEdit>(name)->Text(), text) << name;
    // These are looked up as plain line edits, without a mask, so empty means a text of no
    // characters.
    for (const char* name : {"medtFirVer", "medtHarID", "medtSerialNumber", "medtDate"})
        EXPECT_TRUE(Child<QLineEdit>(name)->text().isEmpty()) << name;
}

TEST_F(Dialog, FocusGoesThroughThePagesThenTheBar) {
    // The order does not follow the places on the bar: btnOk stands to the right of btnDefault and
    // btnReset but comes before them. Disabled and hidden controls are listed too, because the
    // chain contains them.
    const std::vector<QString> expected = {"pgc1",          "medtMACAdd",       "cbbDHCP",          "cbbOpeMod",
                                           "medtConTim",    "medtLocIPAdd",     "medtLocPor",       "medtGatIPAdd",
                                           "medtSubNetMas", "medtRemIPAdd",     "medtRemPor",       "medtFirVer",
                                           "medtHarID",     "medtSerialNumber", "medtDate",         "cbbSerBauRat",
                                           "cbbSerPar",     "cbbSerDatBit",     "medtSerIntChaDel", "btnOk",
                                           "btnDefault",    "btnReset",         "btnCancelar"};
    std::vector<QString> order;
    QWidget* w = dialog->pgc1;
    // The chain is a ring, so the walk ends when it is back at pgc1. Testing at the end of the
    // loop lets pgc1 itself be recorded first.
    do {
        // The chain also runs through labels, panels and other widgets that are not in the list;
        // these are passed over.
        if (std::find(expected.begin(), expected.end(), w->objectName()) != expected.end())
            order.push_back(w->objectName());
        w = w->nextInFocusChain();
    } while (w != dialog->pgc1);
    EXPECT_EQ(order, expected);
}

// A decoded board, loaded and stored back without an edit.
struct RoundTrip {
    const char* name;
    // A function, called in the test itself, whereas stored is computed when googletest builds the
    // parameters.
    std::string (*reply)();
    std::vector<std::pair<const char*, std::string>> shown;  // field texts, blanks included
    std::vector<std::pair<const char*, int>> indices;
    bool remoteEnabled;
    // The complete slot after the store, so a field changed by mistake shows even if it is not
    // listed in shown.
    Tparametros stored;
};

// Decodes into a state of its own, so the state that the dialog under test works on is not
// touched.
Tparametros Decoded(const std::string& reply) {
    DeviceState decoded;
    Discover(decoded, 1, reply);
    return decoded.Equipamentos[1];
}

// What the store writes differs from the decoder's texts only in the
// fields' forms: masked IP addresses, the timeout cut to two digits, list
// boxes without entry as -1, the firmware as at most four characters.
Tparametros StoredA() {
    Tparametros s = Decoded(ReplyA());
    s.LocIPAdd = "192.168.0  .10 ";
    s.GatIPAdd = "192.168.0  .1  ";
    s.SubNetMas = "255.255.255.0  ";
    s.RemIPAdd = "192.168.0  .200";
    // Board A sends 120, the field has two positions, and so "12" is shown and stored. The port
    // needs no line here: its field shows "2051 " and the store trims it back to the decoder's
    // text.
    s.ConTim = "12";
    return s;
}

Tparametros StoredB() {
    Tparametros s = Decoded(ReplyB());
    s.LocIPAdd = "10 .0  .0  .7  ";
    s.GatIPAdd = "10 .0  .0  .1  ";
    s.SubNetMas = "255.0  .0  .0  ";
    s.RemIPAdd = "10 .0  .0  .1  ";
    // Board B sends mode 2 and data bits code 1. The lists end at index 1 and index 0, so neither
    // value has an entry.
    s.OpeMod = "-1";
    s.SerDatBit = "-1";
    s.FirVer = "1234";
    return s;
}

// Dialog is already a googletest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class LoadThenStore : public Dialog, public testing::WithParamInterface<RoundTrip> {};

TEST_P(LoadThenStore, ShowsTheBoardInTheFieldsFormsAndStoresThatForm) {
    const RoundTrip& r = GetParam();
    // Must come before Abrir, which loads the slot that is selected at that moment.
    Discover(state, 1, r.reply());
    dialog->Abrir();
    // A failed load also shows the dialog, so visibility alone would not prove that the load ran
    // to its end.
    ASSERT_TRUE(errors.empty());
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->pgc1->currentIndex(), 0);
    for (const auto& [name, text] : r.shown) {
        QLineEdit* field = Child<QLineEdit>(name);
        ASSERT_NE(field, nullptr);
        // The field's text is turned into single-byte characters to compare it with the table's
        // std::string.
        EXPECT_EQ(app::ToWindows1252(field->text()), text) << name;
    }
    for (const auto& [name, index] : r.indices) EXPECT_EQ(Child<ListCombo>(name)->ItemIndex(), index) << name;
    // The casts give labels and edits one pointer type, which the braced list needs.
    for (QWidget* w : {static_cast<QWidget*>(dialog->lblRemIPAdd), static_cast<QWidget*>(dialog->medtRemIPAdd),
                       static_cast<QWidget*>(dialog->lblRemPor), static_cast<QWidget*>(dialog->medtRemPor)})
        EXPECT_EQ(w->isEnabled(), r.remoteEnabled) << w->objectName().toStdString();

    // Called directly, without the "Enviar" button, so the slot is written and nothing is sent.
    dialog->GravarParametros();
    EXPECT_EQ(state.Equipamentos[1], r.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, LoadThenStore,
    testing::Values(
        RoundTrip{"server_board",
                  &ReplyA,
                  {{"medtMACAdd", "00:1A:2B:3C:4D:5E"},
                   {"medtLocIPAdd", "192.168.0  .10 "},
                   {"medtLocPor", "2051 "},
                   {"medtConTim", "12"},
                   {"medtRemIPAdd", "192.168.0  .200"},
                   {"medtFirVer", "1.2.0.3"},
                   {"medtHarID", "8E8S"},
                   {"medtSerialNumber", "1234"},
                   {"medtDate", "07/12/24"},
                   {"medtSerIntChaDel", "5  "}},
                  {{"cbbDHCP", 0}, {"cbbOpeMod", 0}, {"cbbSerBauRat", 4}, {"cbbSerPar", 0}, {"cbbSerDatBit", 0}},
                  false,
                  StoredA()},
        RoundTrip{"odd_board",
                  &ReplyB,
                  {{"medtFirVer", "1.2.3.4"}, {"medtLocPor", "99   "}, {"medtConTim", "9 "}},
                  {{"cbbDHCP", 1}, {"cbbOpeMod", -1}, {"cbbSerBauRat", 6}, {"cbbSerPar", 4}, {"cbbSerDatBit", -1}},
                  false,  // mode 2 leaves them as created
                  StoredB()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialog, AnOperationModeWithoutEntryShowsAnEmptyBox) {
    Discover(state, 1, ReplyB());
    dialog->Abrir();
    // The box starts at "0- Servidor"; a load that left the old entry showing would make the
    // operator read a mode the board does not have.
    EXPECT_TRUE(dialog->cbbOpeMod->currentText().isEmpty());
    EXPECT_TRUE(dialog->cbbSerDatBit->currentText().isEmpty());
}

// Changes the decoded text, so it must follow Discover, which writes the slot's mode anew, and
// precede Abrir, which reads it.
void ClientMode(DeviceState& state, int slot) { state.Equipamentos[slot].OpeMod = "1"; }

// Returns the address edit's state and records a failure if its label or the port's controls
// differ, so one check by the caller stands for all four.
bool RemoteEnabled(const TfrmConfiguracoes& d) {
    const bool on = d.medtRemIPAdd->isEnabled();
    EXPECT_EQ(d.lblRemIPAdd->isEnabled(), on);
    EXPECT_EQ(d.lblRemPor->isEnabled(), on);
    EXPECT_EQ(d.medtRemPor->isEnabled(), on);
    return on;
}

TEST_F(Dialog, PickingTheOperationModeSwitchesTheRemoteControls) {
    Discover(state, 1, ReplyA());
    // Starting at the second entry gives the Up key an entry to move to.
    ClientMode(state, 1);
    dialog->Abrir();
    EXPECT_TRUE(RemoteEnabled(*dialog));
    QTest::keyClick(dialog->cbbOpeMod, Qt::Key_Up);  // "0- Servidor"
    EXPECT_FALSE(RemoteEnabled(*dialog));
    QTest::keyClick(dialog->cbbOpeMod, Qt::Key_Down);  // "1- Cliente"
    EXPECT_TRUE(RemoteEnabled(*dialog));
}

TEST_F(Dialog, TypingTheOperationModeCompletesItAndBackspaceLeavesNoEntry) {
    Discover(state, 1, ReplyA());
    dialog->Abrir();
    ASSERT_FALSE(RemoteEnabled(*dialog));
    // Focus takes effect only in an active window, so the test waits for activation before it
    // checks focus and types.
    QApplication::setActiveWindow(dialog.get());
    dialog->cbbOpeMod->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ASSERT_TRUE(dialog->cbbOpeMod->hasFocus());
    dialog->cbbOpeMod->lineEdit()->setCursorPosition(3);
    // With everything selected, the typed "1" replaces the old entry instead of being added to it.
    dialog->cbbOpeMod->lineEdit()->selectAll();
    QTest::keyClicks(dialog->cbbOpeMod, "1");
    EXPECT_EQ(dialog->cbbOpeMod->currentText(), QStringLiteral("1- Cliente"));
    EXPECT_EQ(dialog->cbbOpeMod->ItemIndex(), 1);
    EXPECT_TRUE(RemoteEnabled(*dialog));
    QTest::keyClick(dialog->cbbOpeMod, Qt::Key_Backspace);
    // What is left after Backspace matches no entry, so the index is -1. The mode rule changes
    // nothing for -1, and the remote controls stay enabled from the client mode before.
    EXPECT_EQ(dialog->cbbOpeMod->ItemIndex(), -1);
    EXPECT_TRUE(RemoteEnabled(*dialog));
    dialog->GravarParametros();
    // The missing entry is stored as it is, not replaced by the mode that was loaded or typed
    // earlier.
    EXPECT_EQ(state.Equipamentos[1].OpeMod, "-1");
}

TEST_F(Dialog, AFailingLoadShowsTheErrorThenTheDialogWithTheEarlierStepsDone) {
    Discover(state, 1, ReplyA());
    ClientMode(state, 1);
    // A complete load of board A in client mode first, so that each control has a known old value
    // to be recognised by after the failing load.
    dialog->Abrir();
    dialog->Fechar();
    ASSERT_TRUE(RemoteEnabled(*dialog));

    Discover(state, 2, ReplyB());
    state.Equipamentos[2].DHCP = "x";
    // Leaves the first page, so that finding page 0 after Abrir proves that the load turned the
    // page before it failed.
    dialog->pgc1->setCurrentIndex(1);
    dialog->Abrir();
    // ASSERT, because the next lines read the first element of each vector.
    ASSERT_EQ(errors.size(), 1u);
    // The box ends the message with a full stop, which the text of the exception itself does not
    // have.
    EXPECT_EQ(errors[0], QStringLiteral("'x' is not a valid integer value."));
    EXPECT_EQ(captions[0], QStringLiteral("Orvalis Line, Ethernet Config"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->pgc1->currentIndex(), 0);
    // Steps before DHCP show board B ...
    EXPECT_EQ(dialog->medtMACAdd->Text(), "0A:0B:0C:0D:0E:0F");
    EXPECT_EQ(dialog->medtSerialNumber->text(), QStringLiteral("65535"));
    // Day and month are written with two digits, the year byte 200 as it stands.
    EXPECT_EQ(dialog->medtDate->text(), QStringLiteral("01/02/200"));
    EXPECT_EQ(dialog->medtHarID->text(), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(dialog->medtFirVer->text(), QStringLiteral("1.2.3.4"));
    // ... DHCP and every later control still board A, and the mode rule did not run.
    EXPECT_EQ(dialog->cbbDHCP->ItemIndex(), 0);
    EXPECT_EQ(dialog->medtLocIPAdd->Text(), "192.168.0  .10 ");
    // Board B's mode 2 would have given -1 here, so index 1 can only be left from board A.
    EXPECT_EQ(dialog->cbbOpeMod->ItemIndex(), 1);
    EXPECT_EQ(dialog->cbbSerBauRat->ItemIndex(), 4);
    EXPECT_EQ(dialog->medtSerIntChaDel->Text(), "5  ");
    EXPECT_TRUE(RemoteEnabled(*dialog));
}

TEST_F(Dialog, OpeningAVisibleDialogLoadsNothing) {
    Discover(state, 1, ReplyA());
    dialog->Abrir();
    // An edit that is in no slot, so that a reload would wipe it out.
    dialog->medtLocPor->SetText("7");
    // Discover also selects slot 2, so a second load would show board B's MAC address and port 99.
    Discover(state, 2, ReplyB());
    dialog->Abrir();
    EXPECT_TRUE(dialog->isVisible());
    // The mask fills the port up to five positions, hence the four blanks.
    EXPECT_EQ(dialog->medtLocPor->Text(), "7    ");
    EXPECT_EQ(dialog->medtMACAdd->Text(), "00:1A:2B:3C:4D:5E");
}

TEST_F(Dialog, ClosingHidesAndStoresNothingAndTheNextOpeningReloads) {
    Discover(state, 1, ReplyA());
    // A copy of the slot, to prove after each way of closing that the operator's edit did not
    // reach it.
    const Tparametros before = state.Equipamentos[1];
    // The plus turns each lambda into a function pointer; two lambdas have different types and
    // could not share one list.
    for (auto close : {+[](TfrmConfiguracoes& d) { QTest::mouseClick(d.btnCancelar, Qt::LeftButton); },
                       +[](TfrmConfiguracoes& d) { d.close(); }}) {  // the close box
        dialog->Abrir();
        dialog->medtLocPor->setFocus();
        dialog->medtLocPor->selectAll();
        QTest::keyClicks(dialog->medtLocPor, "9");
        // Makes sure that the typing arrived; otherwise the checks after closing would prove
        // nothing.
        ASSERT_EQ(dialog->medtLocPor->Text(), "9    ");
        close(*dialog);
        EXPECT_TRUE(dialog->isHidden());
        EXPECT_EQ(dialog->medtLocPor->Text(), "9    ");  // kept while hidden
        EXPECT_EQ(state.Equipamentos[1], before);
        dialog->Abrir();
        // The slot still holds 2051, and opening the hidden dialog reads it again over the
        // discarded 9.
        EXPECT_EQ(dialog->medtLocPor->Text(), "2051 ");
        // Hides the dialog for the next round, because Abrir loads nothing while it is visible.
        dialog->Fechar();
    }
    EXPECT_TRUE(errors.empty());
}

// Where the operator left it partly beyond the screen's edge, the next
// opening brings it back just far enough to be all on the screen.
TEST_F(Dialog, ReopenedWhereItWasLastButOnTheScreen) {
    Discover(state, 1, ReplyA());
    dialog->Abrir();
    // The part of the screen left free by task bars and the like, which may be smaller than the
    // screen.
    const QRect area = dialog->screen()->availableGeometry();
    // Puts the left edge 100 pixels from the right border and the top 50 from the lower one, so
    // most of a window 464 wide and 442 high lies outside.
    dialog->move(area.right() - 100, area.bottom() - 50);
    dialog->Fechar();
    dialog->Abrir();
    const QRect frame = dialog->frameGeometry();
    EXPECT_TRUE(area.contains(frame));
    // Equal edges prove the smallest possible move; a dialog centred again would also lie inside
    // the area but would not touch its corner.
    EXPECT_EQ(frame.right(), area.right());
    EXPECT_EQ(frame.bottom(), area.bottom());
}

// Escape, on the dialog or from a field, hides nothing and stores nothing.
TEST_F(Dialog, EscapeDoesNotHideIt) {
    Discover(state, 1, ReplyA());
    const Tparametros before = state.Equipamentos[1];
    dialog->Abrir();
    // An edit that differs from the slot, so that storing on Escape would be noticed.
    dialog->medtLocPor->SetText("9");
    // Each kind of control handles keys in its own way before the dialog gets them, so Escape is
    // sent to the dialog, an edit, a list box and a button. By default a QDialog closes on Escape.
    for (QWidget* target : {static_cast<QWidget*>(dialog.get()), static_cast<QWidget*>(dialog->medtLocPor),
                            static_cast<QWidget*>(dialog->cbbDHCP), static_cast<QWidget*>(dialog->btnOk)}) {
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible()) << target->objectName().toStdString();
    }
    EXPECT_EQ(dialog->medtLocPor->Text(), "9    ");
    EXPECT_EQ(state.Equipamentos[1], before);
}

TEST_F(Dialog, CentredOnItsFirstShowingThenWhereItWasLast) {
    Discover(state, 1, ReplyA());
    dialog->Abrir();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels and are rounded, so a difference of one pixel is allowed.
    EXPECT_LE((dialog->frameGeometry().center() - screen.center()).manhattanLength(), 1);
    // A move away from the centre that is small enough to stay on the screen, so the reopening has
    // no reason to shift the window.
    dialog->move(dialog->pos() + QPoint(-40, 25));
    const QPoint moved = dialog->pos();
    dialog->Fechar();
    dialog->Abrir();
    EXPECT_EQ(dialog->pos(), moved);
}

// Each field by the label above it, each button by its caption.
TEST_F(Dialog, EveryControlHasAnAccessibleName) {
    const std::vector<std::pair<const char*, const char*>> names = {
        {"medtMACAdd", "Endereço MAC"},
        {"cbbDHCP", "DHCP"},
        {"cbbOpeMod", "Modo de operação"},
        {"medtConTim", "Tempo de inatividade (min)"},
        {"medtLocIPAdd", "IP local"},
        {"medtLocPor", "Porta local"},
        {"medtGatIPAdd", "IP do Gateway"},
        {"medtSubNetMas", "Máscara de sub-rede"},
        {"medtRemIPAdd", "IP remoto"},
        {"medtRemPor", "Porta remota"},
        {"medtHarID", "Código da placa"},
        {"medtSerialNumber", "Número de série"},
        {"medtDate", "Data de fabricação"},
        {"medtFirVer", "Versão firmware"},
        {"cbbSerBauRat", "Baud-rate"},
        {"cbbSerPar", "Paridade"},
        {"cbbSerDatBit", "Data-bit"},
        {"medtSerIntChaDel", "Tempo entre caracteres (ms)"},
        {"btnOk", "Enviar"},
        {"btnDefault", "Padrão"},
        {"btnReset", "Re-iniciar"},
        {"btnCancelar", "Fechar"},
    };
    // The tab bar is reached through pgc1 and has a name of its own, so it is added apart from the
    // controls found by object name.
    std::vector<std::pair<QWidget*, QString>> expected{{dialog->pgc1->tabBar(), U("Páginas")}};
    // Hidden controls, such as the baud rate box, are in the list as well and need their names
    // too.
    for (const auto& [name, text] : names) expected.emplace_back(Child<QWidget>(name), U(text));
    orvalis::testsupport::ExpectAccessibleNames(dialog.get(), expected);
}

// What a screen reader announces for each list box and masked edit, through
// Qt's accessibility interface: its label, not its value, also once it holds
// a board; a list box's editor has the name too.
TEST_F(Dialog, ScreenReadersNameListBoxesAndMaskedEditsByTheirLabels) {
    Discover(state, 1, ReplyA());
    // Loaded first, so that the controls hold values that could be mistaken for their names.
    dialog->Abrir();
    int checked = 0;
    for (QWidget* page : {dialog->tsInterface, dialog->tsOutros}) {
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // The name is expected from the label whose buddy the control is. Labels whose buddy
            // is neither a list box nor a masked edit are skipped, as are labels without a buddy,
            // since the casts accept null.
            QWidget* control = label->buddy();
            if (!qobject_cast<ListCombo*>(control) && !qobject_cast<MaskedEdit*>(control)) continue;
            SCOPED_TRACE(control->objectName().toStdString());
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name), label->text());
            // A control that gave its label as its value as well would have the same words read
            // twice and its content not at all.
            EXPECT_NE(accessible->text(QAccessible::Value), label->text());
            if (auto* list = qobject_cast<ListCombo*>(control)) {
                EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
                // The value is the text of the current entry, for example "5- 38400 bps" for board
                // A's baud rate.
                EXPECT_EQ(accessible->text(QAccessible::Value), list->currentText());
                QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(list->lineEdit());
                EXPECT_EQ(editor->text(QAccessible::Name), label->text());
                // The editor has to be found as a child of the list box, so that a reader going
                // down from the box reaches it.
                EXPECT_EQ(accessible->indexOfChild(editor), 1);
            }
            ++checked;
        }
    }
    // Without this count the test would pass with nothing checked if the labels lost their
    // buddies.
    EXPECT_EQ(checked, 14);  // 5 list boxes, 9 masked edits
}

}  // namespace
}  // namespace orvalis::config
