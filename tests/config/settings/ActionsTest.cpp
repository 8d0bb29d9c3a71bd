// "Enviar", "Re-iniciar" and "Padrão" on real sockets: the dialog's sender
// broadcasts to 255.255.255.255 on the port of a local receiver, inside the
// private network namespace the tests run in.
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../../support/ErrorBoxes.h"
#include "Boards.h"
#include "settings/ListCombo.h"
#include "settings/MaskedEdit.h"
#include "app/ErrorBox.h"
#include "qtcore/QStringCodePage.h"
#include "text/FullStop.h"
#include "protocol/UdpEndpoints.h"
#include "UdpReceiver.h"
#include "settings/untConfiguracoes.h"

namespace orvalis::config {
namespace {

using namespace testsupport;

// Clicks the dialog's three action buttons and checks the bytes that reach the receiver, the
// messages shown and what is left in the device table. The usual order is Discover to fill a slot
// from a board's reply, Abrir to load that slot into the dialog, then edits, then the click.
// Dialog and test share one DeviceState, so a test can change a slot or the selection behind the
// open dialog. Error boxes are caught by an observer and collected as text. Expected control
// datagrams are built here as five command letters followed by the MAC bytes, 11 bytes in all.
std::string Control(const char* command, std::vector<int> mac) {
    std::string d(command, 5);
    for (int b : mac) d += static_cast<char>(b);
    return d;
}

// Empties part of a masked field as the operator would: select it, Delete.
void Clear(MaskedEdit* field, int from, int length) {
    field->setSelection(from, length);
    QTest::keyClick(field, Qt::Key_Delete);
}

class Actions : public testing::Test {
protected:
    void SetUp() override {
        app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { errors.push_back(text); }));
        dialog = std::make_unique<TfrmConfiguracoes>(state, sender);
    }
    void TearDown() override { app::SetResponder(nullptr); }

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    UdpReceiver receiver;
    // Must stay below the receiver: members are initialised in declaration order, and the port is
    // read from the bound receiver here.
    BroadcastSender sender{"255.255.255.255", receiver.Port()};
    DeviceState state;
    // Declared after the sender and the state so that it is destroyed before them; it is built in
    // SetUp, once the observer is in place.
    std::unique_ptr<TfrmConfiguracoes> dialog;
    std::vector<QString> errors;
};

// The parameters are registered before any dialog exists, so the button is held as a pointer to
// member and applied to the fixture's dialog later. The function pointers likewise put off
// building the byte strings until the test runs.
struct Sent {
    const char* name;
    std::string (*reply)();
    QPushButton* TfrmConfiguracoes::*button;
    std::string (*expected)();
};

class Send : public Actions, public testing::WithParamInterface<Sent> {};

TEST_P(Send, BroadcastsTheDatagramAndCloses) {
    Discover(state, 1, GetParam().reply());
    dialog->Abrir();
    // The get() is needed because unique_ptr has no ->* operator.
    Click(dialog.get()->*GetParam().button);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].toStdString());
    const auto datagram = receiver.Receive();
    ASSERT_TRUE(datagram.has_value()) << "nothing received";
    EXPECT_EQ(Hex(*datagram), Hex(GetParam().expected()));
    EXPECT_TRUE(dialog->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Buttons, Send,
                         testing::Values(Sent{"enviar_server_board", &ReplyA, &TfrmConfiguracoes::btnOk, &WriteA},
                                         Sent{"enviar_odd_board", &ReplyB, &TfrmConfiguracoes::btnOk, &WriteB},
                                         Sent{"reiniciar", &ReplyA, &TfrmConfiguracoes::btnReset,
                                              [] {
                                                  // This MAC begins with a zero byte, which is why the
                                                  // bytes are passed as numbers and not as a C string,
                                                  // which would end there.
                                                  return Control("RESET", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
                                              }},
                                         Sent{"padrao", &ReplyB, &TfrmConfiguracoes::btnDefault,
                                              [] {
                                                  return Control("DEFAU", {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F});
                                              }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Actions, EnviarSendsWhatTheOperatorTypedAndKeepsItInTheSlot) {
    Discover(state, 1, ReplyA());
    dialog->Abrir();
    // Selecting all 15 columns lets the first key replace the whole address; each typed dot then
    // moves on to the next group.
    dialog->medtLocIPAdd->setSelection(0, 15);
    QTest::keyClicks(dialog->medtLocIPAdd, "999.1.2.3");
    dialog->medtLocPor->setSelection(0, 5);
    QTest::keyClicks(dialog->medtLocPor, "99999");
    QTest::keyClick(dialog->cbbOpeMod, Qt::Key_Down);  // client: remote fields open
    dialog->medtRemPor->setSelection(0, 5);
    QTest::keyClicks(dialog->medtRemPor, "80");
    Click(dialog->btnOk);
    ASSERT_TRUE(errors.empty());
    const auto datagram = receiver.Receive();
    ASSERT_TRUE(datagram.has_value());
    // Starts from the untouched write of board A and overlays only the typed fields, so a change
    // in any other byte fails too.
    std::string expected = WriteA();
    // Each group is cut to its low byte: 999 is 0x3E7, which leaves 0xE7.
    expected.replace(29, 4, "\xE7\x01\x02\x03");  // 999 goes out as 231
    // Ports are 16 bits, low byte first: 99999 is 0x1869F, which leaves 0x869F and goes out as 9F
    // 86.
    expected.replace(35, 2, "\x9F\x86");          // 99999 as 34463
    // The mode travels as the number 1, not as the digit '1'.
    expected[50] = 1;
    // 80 is 0x0050. The length is given because the second byte is zero and would otherwise be
    // lost.
    expected.replace(57, 2, std::string("\x50\x00", 2));
    EXPECT_EQ(Hex(*datagram), Hex(expected));
    // The slot keeps the typed text with its blank padding, not the reduced values that were sent.
    EXPECT_EQ(state.Equipamentos[1].LocIPAdd, "999.1  .2  .3  ");
    EXPECT_EQ(state.Equipamentos[1].LocPor, "99999");
    EXPECT_EQ(state.Equipamentos[1].OpeMod, "1");
    EXPECT_EQ(state.Equipamentos[1].RemPor, "80");
}

// A field the encoding rejects: the message, nothing sent, the dialog open
// with what the operator typed. The next successful action's datagram is the
// first one the receiver sees, so nothing went out before it.
struct Rejected {
    const char* name;
    void (*edit)(DeviceState&, TfrmConfiguracoes&);  // before or after opening
    // True for edits of the slot, which must be there when Abrir loads it; false for edits of the
    // fields, which loading would replace.
    bool beforeOpening;
    QPushButton* TfrmConfiguracoes::*button;
    const char* message;
};

class Rejects : public Actions, public testing::WithParamInterface<Rejected> {};

TEST_P(Rejects, ShowsTheMessageSendsNothingAndStaysOpen) {
    const Rejected& r = GetParam();
    Discover(state, 1, ReplyA());
    if (r.beforeOpening) r.edit(state, *dialog);
    dialog->Abrir();
    if (!r.beforeOpening) r.edit(state, *dialog);
    // Read after the edit and before the click, so the later comparison is with what the operator
    // left in the fields.
    const std::string typedPort = dialog->medtLocPor->Text();
    const std::string typedGateway = dialog->medtGatIPAdd->Text();
    Click(dialog.get()->*r.button);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QString::fromLatin1(r.message));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->medtLocPor->Text(), typedPort);
    EXPECT_EQ(dialog->medtGatIPAdd->Text(), typedGateway);

    // Put the slot right and close with a successful "Padrão".
    state.Equipamentos[1].MACAdd = "00:1A:2B:3C:4D:5E";
    // The field needs repair as well as the slot, because the actions take the MAC from the
    // dialog.
    dialog->medtMACAdd->SetText("00:1A:2B:3C:4D:5E");
    // A control datagram carries only the command and the MAC, so this succeeds even where the
    // port, mask or gateway field is still unusable.
    Click(dialog->btnDefault);
    const auto datagram = receiver.Receive();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(Hex(*datagram), Hex(Control("DEFAU", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E})));
}

// The quoted text in each message is what was left to convert. Clearing columns 4 to 6 of the
// gateway empties its second group, since column 3 is the dot. A MAC of five parts leaves nothing
// for the sixth, so only the '$' marking a hexadecimal number remains.
INSTANTIATE_TEST_SUITE_P(
    Fields, Rejects,
    testing::Values(Rejected{"blank_port", [](DeviceState&, TfrmConfiguracoes& d) { Clear(d.medtLocPor, 0, 5); }, false,
                             &TfrmConfiguracoes::btnOk, "'' is not a valid integer value."},
                    Rejected{"blank_ip_group", [](DeviceState&, TfrmConfiguracoes& d) { Clear(d.medtGatIPAdd, 4, 3); },
                             false, &TfrmConfiguracoes::btnOk, "'' is not a valid integer value."},
                    Rejected{"blank_between_digits",
                             [](DeviceState&, TfrmConfiguracoes& d) {
                                 d.medtSubNetMas->setSelection(0, 15);
                                 QTest::keyClicks(d.medtSubNetMas, "1");
                                 // Skips column 1, so the group reads "1 2". Blanks after the
                                 // digits are accepted elsewhere, but one between digits is not.
                                 d.medtSubNetMas->setCursorPosition(2);
                                 QTest::keyClicks(d.medtSubNetMas, "2");
                             },
                             false, &TfrmConfiguracoes::btnOk, "'1 2' is not a valid integer value."},
                    Rejected{"mac_missing_part_enviar",
                             [](DeviceState& s, TfrmConfiguracoes&) { s.Equipamentos[1].MACAdd = "00:1A:2B:3C:4D"; },
                             true, &TfrmConfiguracoes::btnOk, "'$' is not a valid integer value."},
                    Rejected{"mac_missing_part_reiniciar",
                             [](DeviceState& s, TfrmConfiguracoes&) { s.Equipamentos[1].MACAdd = "00:1A:2B:3C:4D"; },
                             true, &TfrmConfiguracoes::btnReset, "'$' is not a valid integer value."},
                    Rejected{"mac_missing_part_padrao",
                             [](DeviceState& s, TfrmConfiguracoes&) { s.Equipamentos[1].MACAdd = "00:1A:2B:3C:4D"; },
                             true, &TfrmConfiguracoes::btnDefault, "'$' is not a valid integer value."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Actions, ARejectedEnviarHasAlreadyStoredEveryField) {
    Discover(state, 1, ReplyA());
    dialog->Abrir();
    Clear(dialog->medtLocPor, 0, 5);
    // A second edit beside the blank port: finding the 7 in the slot afterwards shows that storing
    // is complete before the encoding fails.
    dialog->medtSerIntChaDel->SetText("7");
    Click(dialog->btnOk);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(state.Equipamentos[1].LocPor, "");
    EXPECT_EQ(state.Equipamentos[1].ConTim, "12");
    EXPECT_EQ(state.Equipamentos[1].SerIntChaDel, "7");
}

TEST_F(Actions, AFailedSendShowsTheSendersMessageAndStaysOpen) {
    BroadcastSender portZero{"255.255.255.255", 0};  // the system refuses port 0
    // Needs a dialog of its own because the fixture's is tied to the working sender. The observer
    // is not bound to one dialog, so it catches this one's message too.
    TfrmConfiguracoes refused(state, portZero);
    Discover(state, 1, ReplyA());
    refused.Abrir();
    Click(refused.btnReset);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], app::FromWindows1252(text::WithFullStop(SocketErrorText(EINVAL))));
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Socket Error # 22\r\n")));
    EXPECT_TRUE(refused.isVisible());
}

TEST_F(Actions, ASelectionChangedWhileOpenSendsTheShownBoardIntoTheNewSlot) {
    Discover(state, 1, ReplyA());
    Discover(state, 2, ReplyB());
    state.EquipamentoAtual = 1;
    dialog->Abrir();
    // Copied after opening, so the last check shows that the click left slot 1 alone.
    const Tparametros boardA = state.Equipamentos[1];

    // The fields still hold board A, while the slot to store into is looked up at the click. The
    // datagram is therefore A's and slot 2 takes on A's values.
    state.EquipamentoAtual = 2;  // the operator selects the other row
    Click(dialog->btnOk);
    auto datagram = receiver.Receive();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(Hex(*datagram), Hex(WriteA()));
    EXPECT_EQ(state.Equipamentos[2].MACAdd, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(state.Equipamentos[2].LocIPAdd, "192.168.0  .10 ");
    EXPECT_EQ(state.Equipamentos[1], boardA);
}

TEST_F(Actions, ASelectionChangedWhileOpenAddressesTheShownBoard) {
    Discover(state, 1, ReplyA());
    Discover(state, 2, ReplyB());
    const Tparametros boardB = state.Equipamentos[2];
    state.EquipamentoAtual = 1;
    dialog->Abrir();
    dialog->medtLocPor->SetText("1");  // not stored by "Re-iniciar"

    state.EquipamentoAtual = 2;
    Click(dialog->btnReset);
    const auto datagram = receiver.Receive();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(Hex(*datagram), Hex(Control("RESET", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E})));
    // Only the MAC of the shown board is stored in the selected slot; the rest stays board B's, so
    // a stored port of "1" would fail the comparison.
    Tparametros expected = boardB;
    expected.MACAdd = "00:1A:2B:3C:4D:5E";
    EXPECT_EQ(state.Equipamentos[2], expected);
    EXPECT_TRUE(dialog->isHidden());
}

}  // namespace
}  // namespace orvalis::config
