// The error box: what an observer is told (the program's title, the message
// with its full stop, decoded from Windows-1252), and the box itself when no
// observer is installed: error icon, OK alone, plain text, modal over its
// parent.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/ErrorBoxes.h"
#include "app/ErrorBox.h"

namespace orvalis::app {
namespace {

TEST(ErrorBox, TheObserverIsToldTheTitleAndTheTextAsShown) {
    const struct {
        const char* name;
        std::string message;  // Windows-1252
        QString shown;
    } rows[] = {
        {"full stop after a letter", "No address specified", u"No address specified."_qs},
        {"no full stop after a quote", "on API 'send'", u"on API 'send'"_qs},
        {"decoded and stopped after a byte above 7F", "N\xE3o est\xE1", u"Não está."_qs},
        {"euro", "\x80", u"€."_qs},
        {"markup kept as it is", "<b>x</b>", u"<b>x</b>."_qs},
    };
    std::vector<QString> captions, texts;
    SetResponder(orvalis::testsupport::ErrorBoxes([&](const QString& caption, const QString& text) {
        captions.push_back(caption);
        texts.push_back(text);
    }));
    for (const auto& row : rows) ShowErrorBox(nullptr, u"Programa"_qs, row.message);
    SetResponder(nullptr);
    ASSERT_EQ(texts.size(), std::size(rows));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(captions[i], u"Programa"_qs);
        EXPECT_EQ(texts[i], rows[i].shown);
    }
}

TEST(ErrorBox, InstallingAnObserverGivesBackTheOneItReplaces) {
    int first = 0, second = 0;
    EXPECT_FALSE(SetResponder(orvalis::testsupport::ErrorBoxes([&](const QString&, const QString&) { ++first; })));
    app::Responder replaced = SetResponder(
        orvalis::testsupport::ErrorBoxes([&](const QString&, const QString&) { ++second; }));
    ASSERT_TRUE(replaced);
    ShowErrorBox(nullptr, u"t"_qs, "m");
    EXPECT_EQ(second, 1);
    replaced({QuestionKind::Error, u"t"_qs, u"m"_qs, {}});
    EXPECT_EQ(first, 1);
    const app::Responder last = SetResponder(nullptr);
    ASSERT_TRUE(last);
    last({QuestionKind::Error, u"t"_qs, u"m"_qs, {}});
    EXPECT_EQ(second, 2);
}

// The real box, found among the modal widgets while ShowErrorBox waits in
// it, looked at and closed with its OK button.
TEST(ErrorBox, WithoutAnObserverTheBoxIsShownUntilOk) {
    ASSERT_FALSE(SetResponder(nullptr));
    QWidget parent;
    parent.show();
    struct Seen {
        bool found = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        QList<QAbstractButton*> buttons;
        QMessageBox::StandardButtons standard;
        QWidget* parent = nullptr;
        bool modal = false;
    } seen;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        look.stop();
        seen = {true,           box->windowTitle(),     box->text(),         box->icon(),   box->textFormat(),
                box->buttons(), box->standardButtons(), box->parentWidget(), box->isModal()};
        box->button(QMessageBox::Ok)->click();
    });
    look.start();
    ShowErrorBox(&parent, u"Programa"_qs, "<i>N\xE3o</i> conectado");
    ASSERT_TRUE(seen.found) << "ShowErrorBox returned without a box";
    EXPECT_EQ(seen.title, u"Programa"_qs);
    EXPECT_EQ(seen.text, u"<i>Não</i> conectado."_qs);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.buttons.size(), 1);
    EXPECT_EQ(seen.standard, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(seen.parent, &parent);
    EXPECT_TRUE(seen.modal);
}

}  // namespace
}  // namespace orvalis::app
