#pragma once
// The console window Form1 on the offscreen platform, against a loopback
// peer inside the private network namespace, as its tests open it. The
// address field is always set to 127.0.0.1 before "Abrir".
#include "../../support/ErrorBoxes.h"
#include "../../support/TypeKeys.h"
#include "ConsoleLog.h"
#include "LoopbackPeer.h"
#include "app/ErrorBox.h"
#include "windows/Ask.h"
#include "windows/LogView.h"
#include "windows/RadioGroupBox.h"
#include "windows/untPrincipal.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvalis::manager::testsupport {

inline constexpr int kWait = 5000;
inline const std::string kNotConnected = "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida...";

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString& caption, const QString& text) {
                EXPECT_EQ(caption, u"Dravik Orvalis Manager"_qs);
                boxes.push_back(text);
            }));
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        form.reset();
        app::SetResponder(previous_);
    }

    template <typename T = QWidget>
    T* Get(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Brings the pages that hold `w` to the front.
    static void BringToFront(QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) stack->setCurrentWidget(p);
    }
    void Click(const char* name) {
        auto* w = Get(name);
        BringToFront(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    void ChooseItem(const char* group, int index) {
        auto* g = Get<RadioGroupBox>(group);
        BringToFront(g);
        QRadioButton* item = g->Button(index);
        // On the indicator: a radio button takes clicks on its indicator and text only.
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
    }
    void Type(const char* name, const QString& text) {
        auto* w = Get(name);
        BringToFront(w);
        w->setFocus();
        QLineEdit* edit = qobject_cast<QLineEdit*>(w);
        if (!edit) edit = w->findChild<QLineEdit*>();
        test::Retype(edit, text);
    }
    void OpenTo(std::uint16_t port) {
        Type("medt1", u"127.0.0.1"_qs);
        Type("medt2", QString::number(port));
        Click("btn1");
    }
    void ConnectToPeer() {
        OpenTo(peer.Port());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Has("[Info] Write...") && peer.Accept(); }, kWait));
    }
    std::vector<std::string> Entries() const { return form->Log().Entries(); }
    // The entries from `first` on.
    std::vector<std::string> EntriesFrom(std::size_t first) const {
        return testsupport::EntriesFrom(form->Log(), first);
    }
    bool Has(const std::string& entry) const { return testsupport::HasEntry(form->Log(), entry); }
    // What the log view shows, once it has caught up with the log.
    QString Shown() const {
        LogView* view = Get<LogView>("mmo1");
        QCoreApplication::processEvents();
        return view->ShownText();
    }
    bool Enabled(const char* name) const { return Get(name)->isEnabled(); }

    std::unique_ptr<TForm1> form;
    std::vector<QString> boxes;
    LoopbackPeer peer;

private:
    app::Responder previous_;
};

// Runs the log menu's entry with this caption (as a click on it would).
inline void ChooseInLogMenu(LogView* view, const QString& caption) {
    QMenu* menu = view->ContextMenu();
    for (QAction* action : menu->actions())
        if (action->text() == caption) return action->trigger();
    ADD_FAILURE() << "no menu entry " << caption.toStdString();
}

// Answers the questions the console asks (file names, a text to find), by
// their caption; the error boxes go on to the fixture's responder.
class Answers {
public:
    explicit Answers(std::function<QString(const QString& caption)> answer) {
        previous_ = app::SetResponder([this, answer](const app::Question& q) {
            return q.kind == app::QuestionKind::Error ? previous_(q) : app::Answer{false, answer(q.caption)};
        });
    }
    ~Answers() { app::SetResponder(previous_); }

private:
    app::Responder previous_;
};

}  // namespace orvalis::manager::testsupport
