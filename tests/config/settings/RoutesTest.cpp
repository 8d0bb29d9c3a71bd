// Every route by which the operator (or code) can change a masked edit or a
// list box of the dialog, each checked in what "Enviar" then broadcasts and
// stores: what the field shows is what goes out.
#include <memory>
#include <string>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../../support/ErrorBoxes.h"
#include "Boards.h"
#include "app/ErrorBox.h"
#include "settings/ListCombo.h"
#include "settings/MaskedEdit.h"
#include "protocol/UdpEndpoints.h"
#include "UdpReceiver.h"
#include "settings/untConfiguracoes.h"

namespace orvalis::config {
namespace {

using namespace testsupport;

// A point near the left edge of an editor: the caret goes to position 0.
QPoint Start(QWidget* editor) { return QPoint(2, editor->height() / 2); }

void Drop(QWidget* editor, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPointF at = Start(editor);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drop);
}

QAccessibleEditableTextInterface* EditableText(QLineEdit* editor) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor);
    EXPECT_NE(accessible, nullptr);
    EXPECT_NE(accessible ? accessible->editableTextInterface() : nullptr, nullptr);
    return accessible ? accessible->editableTextInterface() : nullptr;
}

// One route: puts `text` into the editor, whose whole content is selected
// (keys, paste) or whose caret is at 0 (positions, insertions). Returns false
// where the platform lacks the route.
struct Route {
    const char* name;
    bool (*put)(QLineEdit* editor, QWidget* keys, const QString& text);
};

const Route kRoutes[] = {
    {"typing",
     [](QLineEdit* e, QWidget* keys, const QString& t) {
         e->selectAll();
         QTest::keyClicks(keys, t);
         return true;
     }},
    {"ctrl_v",
     [](QLineEdit* e, QWidget* keys, const QString& t) {
         QApplication::clipboard()->setText(t);
         e->selectAll();
         QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
         return true;
     }},
    {"middle_click_x_selection",
     [](QLineEdit* e, QWidget*, const QString& t) {
         if (!QApplication::clipboard()->supportsSelection()) {
             // The run on X11 must have it.
             EXPECT_FALSE(qEnvironmentVariableIsSet("ORVALIS_TEST_X_SELECTION")) << "no X selection";
             return false;
         }
         QApplication::clipboard()->setText(t, QClipboard::Selection);
         QTest::mouseClick(e, Qt::MiddleButton, {}, Start(e));
         return true;
     }},
    {"drag_and_drop",
     [](QLineEdit* e, QWidget*, const QString& t) {
         Drop(e, t);
         return true;
     }},
    {"input_method",
     [](QLineEdit* e, QWidget* keys, const QString& t) {
         e->setCursorPosition(0);
         QInputMethodEvent composing(t.left(1), {});
         QApplication::sendEvent(keys, &composing);
         QInputMethodEvent commit;
         commit.setCommitString(t);
         QApplication::sendEvent(keys, &commit);
         return true;
     }},
    {"accessible_set_text",
     [](QLineEdit* e, QWidget*, const QString& t) {
         QAccessible::queryAccessibleInterface(e)->setText(QAccessible::Value, t);
         return true;
     }},
    {"accessible_insert_text",
     [](QLineEdit* e, QWidget*, const QString& t) {
         EditableText(e)->insertText(0, t);
         return true;
     }},
    {"accessible_replace_text",
     [](QLineEdit* e, QWidget*, const QString& t) {
         EditableText(e)->replaceText(0, static_cast<int>(e->text().size()), t);
         return true;
     }},
    {"set_text_from_code",
     [](QLineEdit* e, QWidget*, const QString& t) {
         e->setText(t);
         return true;
     }},
};

class Routes : public testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        app::SetResponder(orvalis::testsupport::ErrorBoxes(
            [this](const QString&, const QString& text) { errors.push_back(text.toStdString()); }));
        dialog = std::make_unique<TfrmConfiguracoes>(state, sender);
        Discover(state, 1, ReplyA());
        dialog->Abrir();
    }
    void TearDown() override { app::SetResponder(nullptr); }

    std::string Enviar() {
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        EXPECT_TRUE(errors.empty()) << errors.front();
        const auto datagram = receiver.Receive();
        EXPECT_TRUE(datagram.has_value()) << "nothing sent";
        return datagram.value_or(std::string(kParameterDatagramSize, '\0'));
    }

    UdpReceiver receiver;
    BroadcastSender sender{"255.255.255.255", receiver.Port()};
    DeviceState state;
    std::unique_ptr<TfrmConfiguracoes> dialog;
    std::vector<std::string> errors;
};

// Board A's 192.168.0.10 and 2051, emptied by the program's own setter, then
// 10.1.2.3 and 999 by the route: typed by the mask's rules, the address
// shows in its groups and the port in its positions, and both go out so.
TEST_P(Routes, IntoAMaskedEditWhatIsShownIsSent) {
    dialog->medtLocIPAdd->SetText("");
    dialog->medtLocPor->SetText("");
    if (!GetParam().put(dialog->medtLocIPAdd, dialog->medtLocIPAdd, QStringLiteral("10.1.2.3")))
        GTEST_SKIP() << "this platform has no X selection";
    GetParam().put(dialog->medtLocPor, dialog->medtLocPor, QStringLiteral("999"));
    EXPECT_EQ(dialog->medtLocIPAdd->text(), QStringLiteral("10 .1  .2  .3  "));
    EXPECT_EQ(dialog->medtLocPor->text(), QStringLiteral("999  "));

    const std::string sent = Enviar();
    EXPECT_EQ(sent.substr(29, 4), std::string("\x0A\x01\x02\x03", 4));
    EXPECT_EQ(sent.substr(35, 2), std::string("\xE7\x03", 2));
    EXPECT_EQ(state.Equipamentos[1].LocIPAdd, "10 .1  .2  .3  ");
    EXPECT_EQ(state.Equipamentos[1].LocPor, "999");
}

// Characters the mask refuses stay out by every route: the port keeps only
// its digits.
TEST_P(Routes, IntoAMaskedEditRefusedCharactersStayOut) {
    dialog->medtLocPor->SetText("");
    if (!GetParam().put(dialog->medtLocPor, dialog->medtLocPor, QStringLiteral("8x0")))
        GTEST_SKIP() << "this platform has no X selection";
    EXPECT_EQ(dialog->medtLocPor->text(), QStringLiteral("80   "));
    EXPECT_EQ(Enviar().substr(35, 2), std::string("\x50\x00", 2));
}

// The operation mode, typed as "1" by the route: the list box completes it to
// "1- Cliente", selects that entry (the remote fields open), and "Enviar"
// sends mode 1.
TEST_P(Routes, IntoAListBoxTheEntryShownIsSent) {
    ListCombo* mode = dialog->cbbOpeMod;
    ASSERT_EQ(mode->ItemIndex(), 0);
    ASSERT_FALSE(dialog->medtRemIPAdd->isEnabled());
    mode->lineEdit()->clear();  // by code, as the operator would erase it
    ASSERT_EQ(mode->ItemIndex(), -1);
    if (!GetParam().put(mode->lineEdit(), mode, QStringLiteral("1")))
        GTEST_SKIP() << "this platform has no X selection";
    EXPECT_EQ(mode->currentText(), QStringLiteral("1- Cliente"));
    EXPECT_EQ(mode->ItemIndex(), 1);
    EXPECT_TRUE(dialog->medtRemIPAdd->isEnabled());
    EXPECT_EQ(static_cast<unsigned char>(Enviar()[50]), 1);
    EXPECT_EQ(state.Equipamentos[1].OpeMod, "1");
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, Routes, testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// The list box's own accessible actions open its drop-down list; an entry
// picked there is the one sent.
TEST(ListBoxAccessible, ItsPressActionOpensTheListAndAPickIsSent) {
    UdpReceiver receiver;
    BroadcastSender sender{"255.255.255.255", receiver.Port()};
    DeviceState state;
    TfrmConfiguracoes dialog(state, sender);
    Discover(state, 1, ReplyA());
    dialog.Abrir();
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(dialog.cbbDHCP);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->actionInterface(), nullptr);
    box->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.cbbDHCP->view()->isVisible(); }, 2000));
    EXPECT_TRUE(box->state().expanded);
    QTest::keyClick(dialog.cbbDHCP->view(), Qt::Key_Down);
    QTest::keyClick(dialog.cbbDHCP->view(), Qt::Key_Return);
    EXPECT_FALSE(dialog.cbbDHCP->view()->isVisible());
    EXPECT_EQ(dialog.cbbDHCP->ItemIndex(), 1);
    EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("1- Habilitado"));
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    const auto sent = receiver.Receive();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(static_cast<unsigned char>((*sent)[28]), 1);
}

}  // namespace
}  // namespace orvalis::config
