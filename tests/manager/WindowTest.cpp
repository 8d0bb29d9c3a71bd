// The console window Form1 on the offscreen platform, against a loopback
// peer inside the private network namespace. The address field is always
// set to 127.0.0.1 before "Abrir".
#include "../support/AccessibleNames.h"
#include "LoopbackPeer.h"
#include "windows/ErrorBox.h"
#include "windows/LogView.h"
#include "windows/NumberEdit.h"
#include "windows/RadioGroupBox.h"
#include "windows/untPrincipal.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>

#include <gmock/gmock.h>

#include <cerrno>
#include <numeric>
#include <set>
#include <thread>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using test::LoopbackPeer;

constexpr int kWait = 5000;
const std::string kNotConnected = "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida...";

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = setErrorBoxObserver([this](const QString& caption, const QString& text) {
            EXPECT_EQ(caption, u"Dravik Orvalis Manager"_qs);
            boxes.push_back(text);
        });
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        form.reset();
        setErrorBoxObserver(previous_);
    }

    template <typename T = QWidget> T* get(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Brings the pages that hold `w` to the front.
    static void bringToFront(QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) stack->setCurrentWidget(p);
    }
    void click(const char* name) {
        auto* w = get(name);
        bringToFront(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    void chooseItem(const char* group, int index) {
        auto* g = get<RadioGroupBox>(group);
        bringToFront(g);
        QRadioButton* item = g->button(index);
        // On the indicator: a radio button takes clicks on its indicator and text only.
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
    }
    void type(const char* name, const QString& text) {
        auto* w = get(name);
        bringToFront(w);
        w->setFocus();
        QLineEdit* edit = qobject_cast<QLineEdit*>(w);
        if (!edit) edit = w->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else  // QTest's key table knows ASCII only: the key carries the character
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void openTo(std::uint16_t port) {
        type("medt1", u"127.0.0.1"_qs);
        type("medt2", QString::number(port));
        click("btn1");
    }
    void connectToPeer() {
        openTo(peer.port());
        ASSERT_TRUE(QTest::qWaitFor([&] { return has("[Info] Write...") && peer.accept(); }, kWait));
    }
    std::vector<std::string> entries() const { return form->log().entries(); }
    // The entries from `first` on.
    std::vector<std::string> entriesFrom(std::size_t first) const {
        const auto all = entries();
        return {all.begin() + static_cast<long>(std::min(first, all.size())), all.end()};
    }
    bool has(const std::string& entry) const {
        const auto all = entries();
        return std::find(all.begin(), all.end(), entry) != all.end();
    }
    // What the log view shows, once it has caught up with the log.
    QString shown() const {
        LogView* view = get<LogView>("mmo1");
        QCoreApplication::processEvents();
        return view->shownText();
    }
    bool enabled(const char* name) const { return get(name)->isEnabled(); }

    std::unique_ptr<TForm1> form;
    std::vector<QString> boxes;
    LoopbackPeer peer;

private:
    ErrorBoxObserver previous_;
};

// ---- the window as it starts ----

TEST_F(Console, StartsWithItsCaptionSizeAndDefaults) {
    EXPECT_EQ(form->windowTitle(), u"Dravik Orvalis Manager - Versão 1.0.0.0"_qs);
    EXPECT_EQ(form->size(), QSize(784, 602));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->pos(), QPoint(519, 231));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

    const std::vector<std::pair<const char*, QString>> texts{
        {"medt1", u"192.168.0.200"_qs}, {"medt2", u"2051"_qs},   {"edtSUBMAC", u"B91B95"_qs},
        {"edtCOMANDO", u"E;1S;I;"_qs},  {"seNUMSAI", u"1"_qs},   {"seDURTEM", u"500"_qs},
        {"seREPPUL", u"10"_qs},         {"seDURPUL", u"100"_qs}, {"seINTPUL", u"100"_qs},
        {"seNUMENT", u"1"_qs},          {"lbl3", u"SUB MAC  Address"_qs}};
    for (const auto& [name, text] : texts) {
        auto* w = get(name);
        QString actual;
        if (auto* e = qobject_cast<QLineEdit*>(w)) actual = e->text();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) actual = s->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) actual = l->text();
        EXPECT_EQ(actual, text) << name;
    }
    for (const char* name : {"chkADDSUBMAC", "chkADDCRLF"}) {
        EXPECT_TRUE(get<QCheckBox>(name)->isChecked()) << name;
        EXPECT_FALSE(enabled(name)) << name;
    }
    EXPECT_TRUE(enabled("btn1"));
    EXPECT_FALSE(enabled("btn2"));
    EXPECT_EQ(get<RadioGroupBox>("rgMODPLA")->itemIndex(), 3);
    for (const char* name : {"rgUNITEMTEM", "rgUNITEMPUL", "rgMENNAOSOL", "rgMODOPESAIAPOENE", "rg1", "rg8",
                             "rgSAI1", "rgSAI8"})
        EXPECT_EQ(get<RadioGroupBox>(name)->itemIndex(), 0) << name;
    // The "8E8S" state without the model handler having run.
    EXPECT_EQ(get<NumberEdit>("seNUMSAI")->maximum(), 8);
    EXPECT_EQ(get<NumberEdit>("seNUMENT")->maximum(), 8);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_FALSE(get(("rg" + std::to_string(i)).c_str())->isHidden());
        EXPECT_FALSE(get(("rgSAI" + std::to_string(i)).c_str())->isHidden());
    }
    EXPECT_EQ(get<QTabWidget>("pgc1")->currentWidget(), get("ts1"));
    EXPECT_EQ(get<QTabWidget>("pgc2")->currentWidget(), get("ts5"));
    EXPECT_TRUE(shown().isEmpty());
}

// Every caption inside its control, and no two controls of one container on
// top of each other ("Limpar" lies over the log by design).
TEST_F(Console, CaptionsFitAndControlsDoNotOverlap) {
    const QStyle* style = form->style();
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const int radio = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    for (auto* b : form->findChildren<QPushButton*>())
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->objectName().toStdString();
    for (auto* c : form->findChildren<QCheckBox*>())
        EXPECT_LE(c->fontMetrics().horizontalAdvance(c->text()) + indicator, c->width());
    for (auto* r : form->findChildren<QRadioButton*>()) {
        bringToFront(r);  // a page's groups are arranged once it is shown
        EXPECT_LE(r->fontMetrics().horizontalAdvance(r->text()) + radio, r->width()) << r->text().toStdString();
    }
    for (auto* g : form->findChildren<RadioGroupBox*>())
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width());
    for (auto* l : form->findChildren<QLabel*>()) {
        if (l->text().isEmpty()) continue;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
        EXPECT_LE(l->fontMetrics().height(), l->height()) << l->text().toStdString();
    }
    // The window's own controls, not the parts Qt builds inside its widgets.
    const QRegularExpression named(u"^(lbl|medt|edt|btn|chk|rg|se|mmo|pgc|pnl|stat)[A-Z0-9]"_qs);
    // By design: "Limpar" over the log, and "Abrir" (11 + 25) one pixel into "Fechar" (35).
    const std::set<std::pair<QString, QString>> allowed{{u"mmo1"_qs, u"btn4"_qs}, {u"btn1"_qs, u"btn2"_qs}};
    for (auto* container : form->findChildren<QWidget*>()) {
        std::vector<QWidget*> kids;
        for (QObject* o : container->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden() && named.match(w->objectName()).hasMatch())
                kids.push_back(w);
        for (std::size_t i = 0; i < kids.size(); ++i)
            for (std::size_t j = i + 1; j < kids.size(); ++j) {
                const QString a = kids[i]->objectName(), b = kids[j]->objectName();
                if (allowed.count({a, b}) || allowed.count({b, a})) continue;
                EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                    << a.toStdString() << " overlaps " << b.toStdString();
            }
    }
}

TEST_F(Console, TabOrderOfEachRegion) {
    const std::vector<std::vector<std::string>> chains{
        {"btn1", "btn2", "medt1", "medt2", "rgMODPLA"},
        {"chkADDCRLF", "btnENVIAR", "edtCOMANDO", "edtSUBMAC", "chkADDSUBMAC"},
        {"btnLIGREL", "btnINVREL", "btnTEMREL", "seDURTEM", "rgUNITEMTEM", "btnPULREL", "seDURPUL", "rgUNITEMPUL",
         "btnDESREL", "seINTPUL", "seREPPUL", "seNUMSAI", "btn5", "rg1", "rg2", "rg3", "rg4", "rg5", "rg6", "rg7",
         "rg8"},
        {"seNUMENT", "btnLERESTENT", "btnLERTODENT"},
        {"btnLERESTMENNAOSOL", "btnALTESTMENNAOSOL", "rgMENNAOSOL"},
        {"btnLERESTMEMSAI", "btnALTMODOPESAIAPOENE", "rgMODOPESAIAPOENE", "btnLERESTINISAIAPOENE", "rgSAI1",
         "rgSAI2", "btnALTESTINISAIAPOENE", "rgSAI3", "rgSAI4", "rgSAI5", "rgSAI6", "rgSAI7", "rgSAI8"},
        {"mmo1", "btn4"}};
    for (const auto& chain : chains) {
        std::vector<std::string> seen;
        QWidget* w = get(chain.front().c_str());
        for (int steps = 0; steps < 1000 && seen.size() < chain.size(); ++steps, w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus)) continue;
            // A radio button or a field's editor stands for its named control.
            QWidget* owner = w;
            while (owner->parentWidget() && std::find(chain.begin(), chain.end(), owner->objectName().toStdString()) == chain.end())
                owner = owner->parentWidget();
            const std::string name = owner->objectName().toStdString();
            if (std::find(chain.begin(), chain.end(), name) != chain.end() &&
                std::find(seen.begin(), seen.end(), name) == seen.end())
                seen.push_back(name);
        }
        EXPECT_EQ(seen, chain);
    }
}

// ---- connection and log ----

const char* const kCommandButtons[] = {"btnLIGREL", "btnDESREL", "btnINVREL", "btnTEMREL", "btnPULREL",
                                       "btn5", "btnLERESTENT", "btnLERTODENT", "btn3", "btnLERESTMENNAOSOL",
                                       "btnALTESTMENNAOSOL", "btnLERESTMEMSAI", "btnALTMODOPESAIAPOENE",
                                       "btnLERESTINISAIAPOENE", "btnALTESTINISAIAPOENE"};

TEST_F(Console, CommandsWithoutAConnectionOnlySayIt) {
    for (const char* name : kCommandButtons) click(name);
    click("btnENVIAR");
    EXPECT_EQ(entries(), std::vector<std::string>(std::size(kCommandButtons) + 1, kNotConnected));
    EXPECT_TRUE(shown().startsWith(u"[Info] Conexão não está estabelecida...\n"_qs));
    EXPECT_TRUE(boxes.empty());
}

struct OpenFailureRow {
    const char* name;
    QString host;
    QString port;
    std::vector<std::string> entries;
    QString box;
};

void PrintTo(const OpenFailureRow& row, std::ostream* os) { *os << row.name; }

class OpenFailure : public Console, public ::testing::WithParamInterface<OpenFailureRow> {};

TEST_P(OpenFailure, ShowsTheBoxAndLeavesTheButtons) {
    const OpenFailureRow& row = GetParam();
    type("medt1", row.host);
    type("medt2", row.port);
    click("btn1");
    EXPECT_EQ(entries(), row.entries);
    EXPECT_THAT(boxes, ElementsAre(row.box));
    EXPECT_TRUE(enabled("btn1"));
    EXPECT_FALSE(enabled("btn2"));
    EXPECT_FALSE(peer.accept());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OpenFailure,
    ::testing::Values(
        OpenFailureRow{"port_abc", u"127.0.0.1"_qs, u"abc"_qs, {}, u"'abc' is not a valid integer value."_qs},
        OpenFailureRow{"port_empty", u"127.0.0.1"_qs, u""_qs, {}, u"'' is not a valid integer value."_qs},
        OpenFailureRow{"port_too_large", u"127.0.0.1"_qs, u"70000"_qs, {}, u"Port 70000 is out of range (0 to 65535)"_qs},
        OpenFailureRow{"port_negative", u"127.0.0.1"_qs, u"-1"_qs, {}, u"Port -1 is out of range (0 to 65535)"_qs},
        OpenFailureRow{"empty_host",
                       u""_qs,
                       u"2051"_qs,
                       {"[Info] Lookup...", "[Info] Error: 1110", "[Info] Disconnect..."},
                       u"No address specified."_qs}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Console, UnresolvableNameIsLoggedAndReported) {
    type("medt1", u"no..such"_qs);
    type("medt2", QString::number(peer.port()));
    click("btn1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kWait));
    EXPECT_THAT(entries(), ElementsAre("[Info] Lookup...", "[Info] Error: -2", "[Info] Disconnect..."));
    EXPECT_THAT(boxes, ElementsAre(u"Windows socket error: Name or service not known (-2), on API 'ASync Lookup'"_qs));
    EXPECT_TRUE(enabled("btn1"));
}

TEST_F(Console, RefusedAttemptKeepsAbrirDisabled) {
    openTo(test::closedPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kWait));
    EXPECT_THAT(entries(), ElementsAre("[Info] Lookup...", "[Info] Connecting...",
                                       "[Info] Error: " + std::to_string(ECONNREFUSED)));
    EXPECT_THAT(boxes, ElementsAre(QString("Asynchronous socket error %1.").arg(ECONNREFUSED)));
    EXPECT_FALSE(enabled("btn1"));
    click("btn2");
    EXPECT_TRUE(enabled("btn1"));
    EXPECT_FALSE(enabled("btn2"));
    EXPECT_EQ(entries().size(), 3u);  // "Fechar" while closed logs nothing
}

TEST_F(Console, OpenLogsFourEntriesAndFecharCloses) {
    connectToPeer();
    EXPECT_THAT(entries(),
                ElementsAre("[Info] Lookup...", "[Info] Connecting...", "[Info] Connected...", "[Info] Write..."));
    EXPECT_EQ(shown(), u"[Info] Lookup...\n[Info] Connecting...\n[Info] Connected...\n[Info] Write..."_qs);
    EXPECT_FALSE(enabled("btn1"));
    EXPECT_TRUE(enabled("btn2"));

    click("btn2");
    EXPECT_EQ(entries().back(), "[Info] Disconnect...");
    EXPECT_TRUE(enabled("btn1"));
    EXPECT_FALSE(enabled("btn2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.sawEnd(); }, kWait));
}

TEST_F(Console, FecharWhileConnectingEndsTheAttempt) {
    type("medt1", u"127.0.0.1"_qs);
    type("medt2", QString::number(peer.port()));
    form->btn1Click();  // the handlers themselves, with no event loop between
    form->btn2Click();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_THAT(entries(), ElementsAre("[Info] Lookup...", "[Info] Connecting...", "[Info] Disconnect..."));
    EXPECT_TRUE(enabled("btn1"));
    EXPECT_FALSE(enabled("btn2"));
}

TEST_F(Console, PeerClosingLeavesFecharToTheOperator) {
    connectToPeer();
    peer.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return has("[Info] Disconnect..."); }, kWait));
    EXPECT_FALSE(enabled("btn1"));
    EXPECT_TRUE(enabled("btn2"));
    click("btnLIGREL");
    EXPECT_EQ(entries().back(), kNotConnected);
}

TEST_F(Console, ResetIsReportedAndTheNextSendFails) {
    connectToPeer();
    peer.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kWait));
    EXPECT_EQ(entries().back(), "[Info] Error: " + std::to_string(ECONNRESET));
    const std::size_t before = entries().size();
    click("btnLIGREL");
    EXPECT_THAT(entriesFrom(before),
                ElementsAre("[Info] Error: " + std::to_string(EPIPE), "[Info] Disconnect..."));
    EXPECT_EQ(boxes.back(), u"Windows socket error: Broken pipe (32), on API 'send'"_qs);
}

TEST_F(Console, EveryCommandButtonSendsItsLine) {
    connectToPeer();
    const std::vector<std::string> lines{
        "B91B95;E;1S;L;",        "B91B95;E;1S;D;",   "B91B95;E;1S;I;", "B91B95;E;1S;T;500;m;",
        "B91B95;E;1S;P;10;100;m;100;m;", "B91B95;E;TS;00000000;", "B91B95;L;1E;", "B91B95;L;TE;",
        "B91B95;L;ES;",          "B91B95;L;NS;",     "B91B95;E;NS;0;", "B91B95;L;MM;",
        "B91B95;E;MM;0;",        "B91B95;L;EI;",     "B91B95;E;EI;00000000;"};
    std::string wire;
    std::vector<std::string> expected(entries());
    QString view = shown();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        click(kCommandButtons[i]);
        const std::string line = lines[i] + "\r\n";
        wire += line;
        expected.push_back("[Info] Transmit: " + std::to_string(line.size()) + " bytes");
        expected.push_back("[Txd] " + line);
        view += QString::fromStdString("\n[Info] Transmit: " + std::to_string(line.size()) + " bytes\n[Txd] " +
                                       lines[i] + "\n");
    }
    click("btnENVIAR");
    wire += "B91B95;E;1S;I;\r\n";
    expected.push_back("[Info] Transmit: 16 bytes");
    expected.push_back("[Txd] B91B95;E;1S;I;\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received().size() >= wire.size(); }, kWait));
    EXPECT_EQ(peer.received(), wire);
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(shown(), view + u"\n[Info] Transmit: 16 bytes\n[Txd] B91B95;E;1S;I;\n"_qs);
}

TEST_F(Console, FreeTextIsSentAsTypedInWindows1252) {
    connectToPeer();
    type("edtSUBMAC", u"b9"_qs);
    type("edtCOMANDO", u"L;ação;"_qs);
    click("btnENVIAR");
    const std::string line = "b9;L;a\xE7\xE3o;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received() == line; }, kWait));
    EXPECT_EQ(entries().back(), "[Txd] " + line);
    EXPECT_TRUE(shown().endsWith(u"[Info] Transmit: 12 bytes\n[Txd] b9;L;ação;\n"_qs));
}

TEST_F(Console, EachPieceReceivedIsOnePairOfEntries) {
    connectToPeer();
    peer.send("B91B95;E;");
    ASSERT_TRUE(QTest::qWaitFor([&] { return has("[Rxd] B91B95;E;"); }, kWait));
    peer.send(std::string("1E;\0\xE3\r\n", 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries().size() == 8; }, kWait));
    EXPECT_THAT(entriesFrom(4),
                ElementsAre("[Info] Receive: 9 bytes", "[Rxd] B91B95;E;", "[Info] Receive: 7 bytes",
                            "[Rxd] " + std::string("1E;\0\xE3\r\n", 7)));
    EXPECT_TRUE(shown().endsWith(u"[Info] Receive: 7 bytes\n[Rxd] 1E;\u2400ã\n"_qs));
}

TEST_F(Console, ReadWithNoBytesLogsAnEmptyPair) {
    connectToPeer();
    form->clntsckt1Read();
    EXPECT_THAT(entriesFrom(entries().size() - 2),
                ElementsAre("[Info] Receive: 0 bytes", "[Rxd] "));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Console, FloodKeepsEveryEventsEntriesInOrder) {
    connectToPeer();
    std::string flood;
    for (int i = 0; flood.size() < 4'000'000; ++i) flood += "E;" + std::to_string(i) + "S;1;\r\n";
    std::thread sender([&] { peer.send(flood); });
    std::size_t counted = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            counted = 0;
            for (std::size_t i = 0; i < form->log().entryCount(); ++i)
                if (form->log().entry(i).rfind("[Rxd] ", 0) == 0) counted += form->log().entry(i).size() - 6;
            return counted >= flood.size();
        },
        30000));
    sender.join();
    std::string joined;
    const auto all = entries();
    for (std::size_t i = 4; i < all.size(); i += 2) {
        const std::string& data = all[i + 1];
        ASSERT_EQ(all[i], "[Info] Receive: " + std::to_string(data.size() - 6) + " bytes");
        joined += data.substr(6);
    }
    EXPECT_TRUE(joined == flood);
}

TEST_F(Console, LimparAndDoubleClickClearTheLog) {
    click("btnLIGREL");
    ASSERT_FALSE(shown().isEmpty());
    click("btn4");
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(shown().isEmpty());

    connectToPeer();
    ASSERT_FALSE(shown().isEmpty());
    QTest::mouseDClick(get<LogView>("mmo1")->viewport(), Qt::LeftButton);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(form->log().entries().empty());
    click("btnLIGREL");  // the connection is untouched
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received() == "B91B95;E;1S;L;\r\n"; }, kWait));
}

TEST_F(Console, ClosingTheWindowEndsTheConnectionQuietly) {
    connectToPeer();
    const auto before = entries();
    form->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.sawEnd(); }, kWait));
    EXPECT_EQ(entries(), before);
}

// ---- board model and number fields ----

TEST_F(Console, ModelSetsMaximaAndShownOutputs) {
    for (int model : {0, 1, 2, 3}) {
        chooseItem("rgMODPLA", model);
        const int n = 1 << model;
        EXPECT_EQ(get<NumberEdit>("seNUMSAI")->maximum(), n);
        EXPECT_EQ(get<NumberEdit>("seNUMENT")->maximum(), n);
        for (int i = 1; i <= 8; ++i) {
            EXPECT_EQ(get(("rg" + std::to_string(i)).c_str())->isHidden(), i > n) << model << " " << i;
            EXPECT_EQ(get(("rgSAI" + std::to_string(i)).c_str())->isHidden(), i > n) << model << " " << i;
        }
    }
    EXPECT_TRUE(entries().empty());  // nothing sent, nothing logged
}

TEST_F(Console, ModelSwitchChangesTheStateCommands) {
    connectToPeer();
    for (const char* g : {"rgSAI5", "rgSAI6", "rgSAI7", "rgSAI8", "rg3"}) chooseItem(g, 1);
    chooseItem("rgMODPLA", 0);
    chooseItem("rg1", 1);
    click("btn5");
    chooseItem("rgMODPLA", 2);
    chooseItem("rgSAI1", 1);
    chooseItem("rgSAI3", 1);
    click("btnALTESTINISAIAPOENE");
    chooseItem("rgMODPLA", 3);  // hidden selectors come back as they were
    EXPECT_EQ(get<RadioGroupBox>("rgSAI8")->itemIndex(), 1);
    click("btn5");
    const std::string wire = "B91B95;E;TS;1;\r\nB91B95;E;EI;1010;\r\nB91B95;E;TS;10100000;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received().size() >= wire.size(); }, kWait));
    EXPECT_EQ(peer.received(), wire);
}

TEST_F(Console, ShownNumberKeptUntilSteppedOrLeft) {
    connectToPeer();
    type("seNUMSAI", u"8"_qs);
    chooseItem("rgMODPLA", 1);  // "2E2S": the field still shows 8
    EXPECT_EQ(get<NumberEdit>("seNUMSAI")->text(), u"8"_qs);
    click("btnLIGREL");
    get("seNUMSAI")->setFocus();
    QTest::keyClick(get("seNUMSAI"), Qt::Key_Up);
    EXPECT_EQ(get<NumberEdit>("seNUMSAI")->text(), u"2"_qs);
    click("btnLIGREL");
    const std::string wire = "B91B95;E;8S;L;\r\nB91B95;E;2S;L;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received().size() >= wire.size(); }, kWait));
    EXPECT_EQ(peer.received(), wire);
}

struct TypedRow {
    const char* name;
    QString typed;
    std::string output;  // the number the command carries
    QString after;       // the field once the button has the focus
};

void PrintTo(const TypedRow& row, std::ostream* os) { *os << row.name; }

class TypedNumber : public Console, public ::testing::WithParamInterface<TypedRow> {};

TEST_P(TypedNumber, IsBroughtIntoRangeWhenTheButtonTakesTheFocus) {
    connectToPeer();
    type("seNUMSAI", GetParam().typed);
    EXPECT_EQ(get<NumberEdit>("seNUMSAI")->text(), GetParam().typed);  // typing alone changes nothing
    click("btnLIGREL");
    EXPECT_EQ(get<NumberEdit>("seNUMSAI")->text(), GetParam().after);
    const std::string line = "B91B95;E;" + GetParam().output + "S;L;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received() == line; }, kWait)) << peer.received();
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedNumber,
                         ::testing::Values(TypedRow{"zero", u"0"_qs, "1", u"1"_qs},
                                           TypedRow{"twelve", u"12"_qs, "8", u"8"_qs},
                                           TypedRow{"empty", u""_qs, "1", u""_qs},
                                           TypedRow{"plus_three", u"+3"_qs, "3", u"+3"_qs},
                                           TypedRow{"fraction", u"1.5"_qs, "1", u"1.5"_qs}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Console, NumberFieldKeysAndLimits) {
    auto* field = get<NumberEdit>("seDURTEM");
    bringToFront(field);
    type("seDURTEM", u"9998x"_qs);  // a letter is not taken
    EXPECT_EQ(field->text(), u"9998"_qs);
    for (int i = 0; i < 3; ++i) QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), u"9999"_qs);
    QTest::keyClick(field, Qt::Key_PageDown);  // steps are of one, by the arrows
    EXPECT_EQ(field->text(), u"9999"_qs);

    chooseItem("rgMODPLA", 0);  // "1E1S"
    auto* output = get<NumberEdit>("seNUMSAI");
    type("seNUMSAI", u"5"_qs);
    get("medt1")->setFocus();  // leaving the field
    EXPECT_EQ(output->text(), u"1"_qs);
    output->setFocus();
    QTest::keyClick(output, Qt::Key_Up);
    EXPECT_EQ(output->text(), u"1"_qs);
    QTest::keyClick(output, Qt::Key_Down);
    EXPECT_EQ(output->text(), u"1"_qs);
}

TEST_F(Console, ModelChosenByKeyboardRunsTheHandler) {
    auto* model = get<RadioGroupBox>("rgMODPLA");
    model->button(3)->setFocus();
    QTest::keyClick(model->button(3), Qt::Key_Left);
    EXPECT_EQ(model->itemIndex(), 2);
    EXPECT_EQ(get<NumberEdit>("seNUMSAI")->maximum(), 4);
    EXPECT_TRUE(get("rg5")->isHidden());
}

// ---- keyboard and accessibility ----

TEST_F(Console, EnterInTheCommandFieldSendsItAsEnviarDoes) {
    connectToPeer();
    type("edtCOMANDO", u"L;TE;"_qs);
    const std::string line = "B91B95;L;TE;\r\n";
    QTest::keyClick(get("edtCOMANDO"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received() == line; }, kWait));
    QTest::keyClick(get("edtCOMANDO"), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received() == line + line; }, kWait));
    EXPECT_EQ(entries().back(), "[Txd] " + line);
}

TEST_F(Console, EnterInAnotherFieldSendsNothing) {
    connectToPeer();
    const std::size_t before = entries().size();
    QTest::keyClick(get("edtSUBMAC"), Qt::Key_Return);
    QTest::keyClick(get("medt1"), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(entries().size(), before);
}

// Fields by their labels' texts, buttons and boxes by their captions.
TEST_F(Console, EveryControlHasAnAccessibleName) {
    const std::vector<std::pair<const char*, QString>> names = {
        {"medt1", u"Endereço IP remoto"_qs},  {"medt2", u"Porta TCP remota"_qs},
        {"edtSUBMAC", u"SUB MAC  Address"_qs}, {"edtCOMANDO", u"Comando"_qs},
        {"seNUMSAI", u"Numero"_qs},            {"seDURTEM", u"Duração"_qs},
        {"seREPPUL", u"Repetição"_qs},         {"seDURPUL", u"Duração"_qs},
        {"seINTPUL", u"Intervalo"_qs},         {"seNUMENT", u"Numero"_qs},
        {"btn1", u"Abrir"_qs},                 {"btnENVIAR", u"Enviar"_qs},
        {"btn4", u"Limpar"_qs},                {"btnLIGREL", u"Ligar relé - end;E,nS;L/1;"_qs},
        {"mmo1", u"Registro de tráfego"_qs},
        {"chkADDCRLF", u"Adiciona CR (carriage return) + LF (line feed) no final da mensagem"_qs},
    };
    std::vector<std::pair<QWidget*, QString>> expected{
        {get<QTabWidget>("pgc1")->tabBar(), u"Comandos"_qs},
        {get<QTabWidget>("pgc2")->tabBar(), u"Variáveis operacionais"_qs},
        {get<RadioGroupBox>("rgMODPLA")->button(0), u"1E1S"_qs},
        {get<RadioGroupBox>("rgUNITEMPUL")->button(3), u"H (hora)"_qs}};
    for (const auto& [name, text] : names) expected.emplace_back(get(name), text);
    testing_support::ExpectAccessibleNames(form.get(), expected);

    // A radio group is reached through its buttons and gives them their context.
    const std::vector<std::pair<const char*, QString>> groups = {
        {"rgMODPLA", u"Modelo da placa"_qs}, {"rgSAI8", u"Saída 8"_qs}, {"rgMENNAOSOL", u"Mensagens não solicitadas"_qs}};
    for (const auto& [name, text] : groups) EXPECT_EQ(get(name)->accessibleName(), text) << name;
}

} // namespace
} // namespace orvalis::manager
