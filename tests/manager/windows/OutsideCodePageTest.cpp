// Text outside Windows-1252 in the console: a command or SUB MAC prefix
// that holds a character the board's code page cannot carry is refused
// where it is typed, naming it, and nothing reaches the board; sequences
// named with such characters stay as written, apart from each other, and
// their file is never set aside for it.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include "LoopbackPeer.h"
#include "../../support/ErrorBoxes.h"
#include "app/Questions.h"
#include "qtcore/SequenceFile.h"
#include "windows/SequenceWindow.h"
#include "windows/untPrincipal.h"

namespace orvalis::manager {
namespace {

using ::testing::HasSubstr;

class OutsideCodePage : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);  // never the user's own file
        previous_ = app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { boxes.push_back(text); }));
        form = std::make_unique<TForm1>();
    }
    void TearDown() override {
        form.reset();
        app::SetResponder(previous_);
    }
    template <typename T = QLineEdit>
    T* Field(QWidget* in, const char* name) {
        T* w = in->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Connect() {
        form->show();
        Field(form.get(), "medt1")->setText(QStringLiteral("127.0.0.1"));
        Field(form.get(), "medt2")->setText(QString::number(peer.Port()));
        form->btn1Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Logged("[Info] Write...") && peer.Accept(); }, 5000));
    }
    bool Logged(const std::string& entry) const {
        const auto all = form->Log().Entries();
        return std::find(all.begin(), all.end(), entry) != all.end();
    }
    bool Transmitted() const {
        for (const std::string& entry : form->Log().Entries())
            if (entry.rfind("[Info] Transmit", 0) == 0) return true;
        return false;
    }

    std::unique_ptr<TForm1> form;
    std::vector<QString> boxes;
    testsupport::LoopbackPeer peer;
    QTemporaryDir dir;

private:
    app::Responder previous_;
};

TEST_F(OutsideCodePage, ACommandOrPrefixIsRefusedWhereItIsTypedAndNothingIsSent) {
    Connect();
    struct Case {
        const char* field;
        QString text;
        std::function<void()> press;
        QString message;
    };
    for (const Case& c : {Case{"edtCOMANDO", u"E;\u2713;\U0001F600;"_qs, [&] { form->btnENVIARClick(); },
                               u"Comando: o caractere U+2713 (posição 3) não existe em Windows-1252"_qs},
                          Case{"edtSUBMAC", u"B91B9\u2717"_qs, [&] { form->btnLIGRELClick(); },
                               u"SUB MAC  Address: o caractere U+2717 (posição 6) não existe em Windows-1252"_qs},
                          Case{"edtSUBMAC", u"B91B9\u2717"_qs, [&] { form->btnENVIARClick(); },
                               u"SUB MAC  Address: o caractere U+2717 (posição 6)"_qs}}) {
        SCOPED_TRACE(c.field);
        QLineEdit* field = Field(form.get(), c.field);
        const QString before = field->text();
        field->setText(c.text);
        boxes.clear();
        c.press();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_THAT(boxes[0].toStdString(), HasSubstr(c.message.toStdString()));
        EXPECT_FALSE(Transmitted());
        EXPECT_EQ(field->text(), c.text) << "the field keeps what was typed";
        field->setText(before);
    }
    // The next line that can be sent is the first the board sees.
    form->btnENVIARClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.Received().empty(); }, 5000));
    EXPECT_EQ(peer.Received(), "B91B95;E;1S;I;\r\n");
}

TEST_F(OutsideCodePage, SequencesNamedOutsideTheCodePageStayAsWrittenAndTheirFileInPlace) {
    const QString path = dir.filePath(QStringLiteral("sequencias.json"));
    const std::vector<sequence::Sequence> list{{"Teste \xE2\x9C\x93", {sequence::Step::Command("E;1S;L;")}},
                                               {"Teste \xE2\x9C\x97", {sequence::Step::Command("E;1S;D;")}}};
    app::WriteSequenceFile(path, list);
    form->OpenSequences(path);
    EXPECT_TRUE(form->Log().Entries().empty()) << "the file was read without a notice";
    SequenceWindow* window = form->ShowSequences();
    auto* names = Field<QListWidget>(window, "lstSEQUENCIAS");
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->item(0)->text(), u"Teste \u2713"_qs);
    EXPECT_EQ(names->item(1)->text(), u"Teste \u2717"_qs);

    // A new one and a step: the file keeps both names as they were.
    names->setCurrentRow(0);
    Field(window, "edtNOME")->setText(u"Teste \u2714"_qs);
    QTest::mouseClick(Field<QPushButton>(window, "btnNOVA"), Qt::LeftButton);
    std::vector<sequence::Sequence> expected = list;
    expected.push_back({"Teste \xE2\x9C\x94", {}});
    EXPECT_EQ(app::ReadSequenceFile(path), expected);

    // A step text the board's code page cannot carry is refused, naming it.
    Field<QComboBox>(window, "cbbTIPO")->setCurrentIndex(0);
    Field(window, "edtTEXTO")->setText(u"E;\u2713;"_qs);
    QTest::mouseClick(Field<QPushButton>(window, "btnADICIONAR"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0].toStdString(), HasSubstr(u"Texto: o caractere U+2713 (posição 3)"_qs.toStdString()));
    EXPECT_EQ(app::ReadSequenceFile(path), expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"sequencias.json"_qs}) << "nothing set aside";
}

}  // namespace
}  // namespace orvalis::manager
