// The console window Form1 on the offscreen platform, against a loopback
// peer inside the private network namespace. The address field is always
// set to 127.0.0.1 before "Abrir".
#include "../support/AccessibleNames.h"
#include "ConsoleInput.h"
#include "../support/CaptionsFit.h"
#include "../support/WithinReach.h"
#include "LoopbackPeer.h"
#include "app/ErrorBox.h"
#include "app/Text1252.h"
#include "windows/Ask.h"
#include "windows/LogView.h"
#include "windows/NumberEdit.h"
#include "windows/RadioGroupBox.h"
#include "windows/untPrincipal.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>

#include <gmock/gmock.h>

#include <cerrno>
#include <deque>
#include <limits>
#include <numeric>
#include <set>
#include <thread>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testsupport::LoopbackPeer;

// Upper limit of a wait in milliseconds. qWaitFor returns as soon as its condition holds, so a
// larger value costs time only in a test that fails.
constexpr int kWait = 5000;
// Log entries are held as Windows-1252 bytes, so this is written with escapes (E3 is "ã", E1 is
// "á") and not as UTF-8 source text. The letter after an escape must not be a hex digit, or it
// would become part of the escape; the "o" and the space here are not.
const std::string kNotConnected = "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida...";

// Each test gets a fresh window, an empty list of box texts and a peer that is already listening.
// The helpers find controls by object name and drive them with mouse and key events, so focus
// changes and handlers run as they do for an operator. What a test checks is then the window's
// log, the boxes and the bytes the peer received.
class Console : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the window is built, so a box raised during construction is recorded as
        // well. Each text lands in `boxes` in the order shown, and the caption is checked here
        // once for all tests.
        previous_ = app::SetErrorBoxObserver([this](const QString& caption, const QString& text) {
            EXPECT_EQ(caption, u"Dravik Orvalis Manager"_qs);
            boxes.push_back(text);
        });
        form = std::make_unique<TForm1>();
        form->show();
        // Many tests move the keyboard focus, which needs an active window. A failed assertion in
        // SetUp makes GoogleTest leave out the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        // The window goes first, while the observer and the peer it may still use exist. The
        // observer captures `this`, so it must be taken out before the fixture is destroyed.
        form.reset();
        app::SetErrorBoxObserver(previous_);
    }

    // Looks through the whole tree below the window, and both name and type must match. A miss is
    // recorded as a failure and returns null, which most callers use at once, so a name given here
    // has to exist.
    template <typename T = QWidget>
    T* Get(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Brings the pages that hold `w` to the front.
    static void BringToFront(QWidget* w) {
        // QTabWidget keeps its pages as direct children of a QStackedWidget, so an ancestor whose
        // parent is such a stack is the page to show. The walk goes on to the top, which also
        // covers tabs inside tabs. Without it a click could go to a control on a page that is not
        // shown.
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
    // The name may be that of a line edit or of a number field that holds one: the focus goes to
    // the named control, the keys to the editor inside. Callers count on the new text taking the
    // place of the old, as where "b9" typed over "B91B95" is sent as "b9;".
    void Type(const char* name, const QString& text) {
        auto* w = Get(name);
        BringToFront(w);
        w->setFocus();
        QLineEdit* edit = qobject_cast<QLineEdit*>(w);
        if (!edit) edit = w->findChild<QLineEdit*>();
        testsupport::TypeKeys(edit, text);
    }
    void OpenTo(std::uint16_t port) {
        Type("medt1", u"127.0.0.1"_qs);
        Type("medt2", QString::number(port));
        Click("btn1");
    }
    void ConnectToPeer() {
        OpenTo(peer.Port());
        // "[Info] Write..." is the last of the four entries an open logs, so from here on a log
        // that was empty holds exactly four, and the tests that start at index 4 or wait for a
        // total of 6 or 8 build on that. Accept is asked once that entry is there, and the wait
        // ends when both sides have the connection.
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
    // Listens from the fixture's construction on, so a test can also show that nobody dialled it:
    // Accept then returns false.
    LoopbackPeer peer;

private:
    app::ErrorBoxObserver previous_;
};

// ---- the window as it starts ----

TEST_F(Console, StartsWithItsCaptionSizeAndDefaults) {
    EXPECT_EQ(form->windowTitle(), u"Dravik Orvalis Manager - Versão 1.0.0.0"_qs);
    EXPECT_EQ(form->size(), QSize(784, 602));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

    const std::vector<std::pair<const char*, QString>> texts{
        {"medt1", u"192.168.0.200"_qs}, {"medt2", u"2051"_qs},           {"edtSUBMAC", u"B91B95"_qs},
        {"edtCOMANDO", u"E;1S;I;"_qs},  {"seNUMSAI", u"1"_qs},           {"seDURTEM", u"500"_qs},
        {"seREPPUL", u"10"_qs},         {"seDURPUL", u"100"_qs},         {"seINTPUL", u"100"_qs},
        {"seNUMENT", u"1"_qs},          {"lbl3", u"SUB MAC  Address"_qs}};
    for (const auto& [name, text] : texts) {
        auto* w = Get(name);
        QString actual;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            actual = e->text();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            actual = s->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            actual = l->text();
        // A control that is none of the three kinds leaves `actual` empty and so fails here, since
        // each expected text has characters.
        EXPECT_EQ(actual, text) << name;
    }
    for (const char* name : {"chkADDSUBMAC", "chkADDCRLF"}) {
        EXPECT_TRUE(Get<QCheckBox>(name)->isChecked()) << name;
        EXPECT_FALSE(Enabled(name)) << name;
    }
    EXPECT_TRUE(Enabled("btn1"));
    EXPECT_FALSE(Enabled("btn2"));
    // Item 3 is "8E8S": item i stands for 1 << i inputs and outputs, so 3 gives the 8 checked as
    // both maxima below.
    EXPECT_EQ(Get<RadioGroupBox>("rgMODPLA")->ItemIndex(), 3);
    for (const char* name :
         {"rgUNITEMTEM", "rgUNITEMPUL", "rgMENNAOSOL", "rgMODOPESAIAPOENE", "rg1", "rg8", "rgSAI1", "rgSAI8"})
        EXPECT_EQ(Get<RadioGroupBox>(name)->ItemIndex(), 0) << name;
    // The "8E8S" state without the model handler having run.
    EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->Maximum(), 8);
    EXPECT_EQ(Get<NumberEdit>("seNUMENT")->Maximum(), 8);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_FALSE(Get(("rg" + std::to_string(i)).c_str())->isHidden());
        EXPECT_FALSE(Get(("rgSAI" + std::to_string(i)).c_str())->isHidden());
    }
    EXPECT_EQ(Get<QTabWidget>("pgc1")->currentWidget(), Get("ts1"));
    EXPECT_EQ(Get<QTabWidget>("pgc2")->currentWidget(), Get("ts5"));
    EXPECT_TRUE(Shown().isEmpty());
}

// Every caption inside its control, and no two controls of one container on
// top of each other ("Limpar" lies over the log by design).
TEST_F(Console, CaptionsFitAndControlsDoNotOverlap) {
    test::ExpectCaptionsFit(form.get());
    // The window's own controls, not the parts Qt builds inside its widgets.
    const QRegularExpression named(u"^(lbl|medt|edt|btn|chk|rg|se|mmo|pgc|pnl|stat)[A-Z0-9]"_qs);
    // By design: "Limpar" over the log, and "Abrir" (11 + 25) one pixel into "Fechar" (35).
    const std::set<std::pair<QString, QString>> allowed{{u"mmo1"_qs, u"btn4"_qs}, {u"btn1"_qs, u"btn2"_qs}};
    for (auto* container : form->findChildren<QWidget*>()) {
        std::vector<QWidget*> kids;
        // Children of one container share its coordinates, so their rectangles can be compared
        // directly. isHidden is true for a control that was itself hidden, not for one whose tab
        // page is in the background, so the controls of background pages are compared too.
        for (QObject* o : container->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden() && named.match(w->objectName()).hasMatch())
                kids.push_back(w);
        for (std::size_t i = 0; i < kids.size(); ++i)
            for (std::size_t j = i + 1; j < kids.size(); ++j) {
                const QString a = kids[i]->objectName(), b = kids[j]->objectName();
                // The order of a pair follows the order in which the children were created, so the
                // allowed pairs are looked up both ways round.
                if (allowed.count({a, b}) || allowed.count({b, a})) continue;
                // Rectangles that merely touch do not intersect. A button at 11 with a height of
                // 25 covers rows 11 to 35: a neighbour at 36 would pass, one at 35 shares a row
                // and needs its entry in `allowed`.
                EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                    << a.toStdString() << " overlaps " << b.toStdString();
            }
    }
}

// Each list is one region's controls in the order in which Tab should reach them. The walk starts
// at the region's first control and notes the listed names as they come up. Controls outside the
// list are passed over, so this checks the relative order within a region and not that its
// controls are direct neighbours.
TEST_F(Console, TabOrderOfEachRegion) {
    const std::vector<std::vector<std::string>> chains{
        {"btn1", "btn2", "medt1", "medt2", "rgMODPLA"},
        {"chkADDCRLF", "btnENVIAR", "edtCOMANDO", "edtSUBMAC", "chkADDSUBMAC"},
        {"btnLIGREL",   "btnINVREL", "btnTEMREL", "seDURTEM", "rgUNITEMTEM", "btnPULREL", "seDURPUL",
         "rgUNITEMPUL", "btnDESREL", "seINTPUL",  "seREPPUL", "seNUMSAI",    "btn5",      "rg1",
         "rg2",         "rg3",       "rg4",       "rg5",      "rg6",         "rg7",       "rg8"},
        {"seNUMENT", "btnLERESTENT", "btnLERTODENT"},
        {"btnLERESTMENNAOSOL", "btnALTESTMENNAOSOL", "rgMENNAOSOL"},
        {"btnLERESTMEMSAI", "btnALTMODOPESAIAPOENE", "rgMODOPESAIAPOENE", "btnLERESTINISAIAPOENE", "rgSAI1", "rgSAI2",
         "btnALTESTINISAIAPOENE", "rgSAI3", "rgSAI4", "rgSAI5", "rgSAI6", "rgSAI7", "rgSAI8"},
        {"mmo1", "btn4"}};
    for (const auto& chain : chains) {
        std::vector<std::string> seen;
        QWidget* w = Get(chain.front().c_str());
        // Qt's focus chain is a ring, so without the limit on steps a name that does not turn up
        // would keep the loop going round. With it the lists differ and the comparison fails.
        for (int steps = 0; steps < 1000 && seen.size() < chain.size(); ++steps, w = w->nextInFocusChain()) {
            // The policy is asked, not whether the control is enabled: "btn2" is disabled at the
            // start and still has its place in the order.
            if (!(w->focusPolicy() & Qt::TabFocus)) continue;
            // A radio button or a field's editor stands for its named control.
            QWidget* owner = w;
            // Climbs until a name of this region is found or the window itself is reached. In the
            // second case the window's name is not in the list and the step counts for nothing.
            while (owner->parentWidget() &&
                   std::find(chain.begin(), chain.end(), owner->objectName().toStdString()) == chain.end())
                owner = owner->parentWidget();
            const std::string name = owner->objectName().toStdString();
            // A group has several radio buttons, and each leads to the same name; the first one
            // met settles the group's place.
            if (std::find(chain.begin(), chain.end(), name) != chain.end() &&
                std::find(seen.begin(), seen.end(), name) == seen.end())
                seen.push_back(name);
        }
        EXPECT_EQ(seen, chain);
    }
}

// ---- connection and log ----

const char* const kCommandButtons[] = {"btnLIGREL",
                                       "btnDESREL",
                                       "btnINVREL",
                                       "btnTEMREL",
                                       "btnPULREL",
                                       "btn5",
                                       "btnLERESTENT",
                                       "btnLERTODENT",
                                       "btn3",
                                       "btnLERESTMENNAOSOL",
                                       "btnALTESTMENNAOSOL",
                                       "btnLERESTMEMSAI",
                                       "btnALTMODOPESAIAPOENE",
                                       "btnLERESTINISAIAPOENE",
                                       "btnALTESTINISAIAPOENE"};

// Each of the 15 command buttons and "Enviar" adds one and the same entry, 16 in all, and no box.
// The stored entries are compared as Windows-1252 bytes, the view as the text it shows.
TEST_F(Console, CommandsWithoutAConnectionOnlySayIt) {
    for (const char* name : kCommandButtons) Click(name);
    Click("btnENVIAR");
    EXPECT_EQ(Entries(), std::vector<std::string>(std::size(kCommandButtons) + 1, kNotConnected));
    EXPECT_TRUE(Shown().startsWith(u"[Info] Conexão não está estabelecida...\n"_qs));
    EXPECT_TRUE(boxes.empty());
}

// One way for an open to fail at once: what is typed as host and port, the entries the log should
// then hold, and the text of the single box.
struct OpenFailureRow {
    const char* name;
    QString host;
    QString port;
    std::vector<std::string> entries;
    QString box;
};

// Without this overload GoogleTest would describe a row by dumping the bytes of the struct.
void PrintTo(const OpenFailureRow& row, std::ostream* os) { *os << row.name; }

class OpenFailure : public Console, public ::testing::WithParamInterface<OpenFailureRow> {};

// The port is judged before anything is logged, which is why the four port rows expect no entries,
// while the empty host gets as far as "Lookup...". The checks follow the click without a wait:
// these failures are reported before the click returns. The last line shows that no connection was
// made.
TEST_P(OpenFailure, ShowsTheBoxAndLeavesTheButtons) {
    const OpenFailureRow& row = GetParam();
    Type("medt1", row.host);
    Type("medt2", row.port);
    Click("btn1");
    EXPECT_EQ(Entries(), row.entries);
    EXPECT_THAT(boxes, ElementsAre(row.box));
    EXPECT_TRUE(Enabled("btn1"));
    EXPECT_FALSE(Enabled("btn2"));
    EXPECT_FALSE(peer.Accept());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OpenFailure,
    ::testing::Values(
        OpenFailureRow{"port_abc", u"127.0.0.1"_qs, u"abc"_qs, {}, u"'abc' is not a valid integer value."_qs},
        OpenFailureRow{"port_empty", u"127.0.0.1"_qs, u""_qs, {}, u"'' is not a valid integer value."_qs},
        OpenFailureRow{
            "port_too_large", u"127.0.0.1"_qs, u"70000"_qs, {}, u"Port 70000 is out of range (0 to 65535)"_qs},
        OpenFailureRow{"port_negative", u"127.0.0.1"_qs, u"-1"_qs, {}, u"Port -1 is out of range (0 to 65535)"_qs},
        OpenFailureRow{"empty_host",
                       u""_qs,
                       u"2051"_qs,
                       {"[Info] Lookup...", "[Info] Error: 1110", "[Info] Disconnect..."},
                       u"No address specified."_qs}),
    [](const auto& info) { return std::string(info.param.name); });

// The name has an empty label between its two dots, so it cannot be resolved. The answer comes
// through the event loop, hence the wait. No "Connecting..." is logged, and "Abrir" is enabled
// again at once, unlike after a refused connection. -2 is the resolver's own code, not an errno
// value.
TEST_F(Console, UnresolvableNameIsLoggedAndReported) {
    Type("medt1", u"no..such"_qs);
    Type("medt2", QString::number(peer.Port()));
    Click("btn1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kWait));
    EXPECT_THAT(Entries(), ElementsAre("[Info] Lookup...", "[Info] Error: -2", "[Info] Disconnect..."));
    EXPECT_THAT(boxes, ElementsAre(u"Windows socket error: Name or service not known (-2), on API 'ASync Lookup'"_qs));
    EXPECT_TRUE(Enabled("btn1"));
}

// Here the name was resolved and the connection itself failed. "Abrir" stays disabled until the
// operator presses "Fechar", and that click adds no "Disconnect..." since nothing was open: the
// log keeps its three entries.
TEST_F(Console, RefusedAttemptKeepsAbrirDisabled) {
    OpenTo(testsupport::ClosedPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kWait));
    EXPECT_THAT(Entries(), ElementsAre("[Info] Lookup...", "[Info] Connecting...",
                                       "[Info] Error: " + std::to_string(ECONNREFUSED)));
    EXPECT_THAT(boxes, ElementsAre(QString("Asynchronous socket error %1.").arg(ECONNREFUSED)));
    EXPECT_FALSE(Enabled("btn1"));
    Click("btn2");
    EXPECT_TRUE(Enabled("btn1"));
    EXPECT_FALSE(Enabled("btn2"));
    EXPECT_EQ(Entries().size(), 3u);  // "Fechar" while closed logs nothing
}

TEST_F(Console, OpenLogsFourEntriesAndFecharCloses) {
    ConnectToPeer();
    EXPECT_THAT(Entries(),
                ElementsAre("[Info] Lookup...", "[Info] Connecting...", "[Info] Connected...", "[Info] Write..."));
    EXPECT_EQ(Shown(), u"[Info] Lookup...\n[Info] Connecting...\n[Info] Connected...\n[Info] Write..."_qs);
    EXPECT_FALSE(Enabled("btn1"));
    EXPECT_TRUE(Enabled("btn2"));

    Click("btn2");
    EXPECT_EQ(Entries().back(), "[Info] Disconnect...");
    EXPECT_TRUE(Enabled("btn1"));
    EXPECT_FALSE(Enabled("btn2"));
    // The peer sees the end of the stream, so the button has closed the socket and not merely
    // changed the log and the buttons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.SawEnd(); }, kWait));
}

TEST_F(Console, FecharWhileConnectingEndsTheAttempt) {
    Type("medt1", u"127.0.0.1"_qs);
    Type("medt2", QString::number(peer.Port()));
    form->btn1Click();  // the handlers themselves, with no event loop between
    form->btn2Click();
    // Gives anything still queued from the abandoned attempt several chances to arrive. A late
    // "Connected..." or "Error" would show up as a fourth entry.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_THAT(Entries(), ElementsAre("[Info] Lookup...", "[Info] Connecting...", "[Info] Disconnect..."));
    EXPECT_TRUE(Enabled("btn1"));
    EXPECT_FALSE(Enabled("btn2"));
}

// When the peer closes, the log says so, but the buttons stay as they were when open. A command
// sent in this state is answered like one with no connection at all, and "Fechar" is left to the
// operator.
TEST_F(Console, PeerClosingLeavesFecharToTheOperator) {
    ConnectToPeer();
    peer.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Has("[Info] Disconnect..."); }, kWait));
    EXPECT_FALSE(Enabled("btn1"));
    EXPECT_TRUE(Enabled("btn2"));
    Click("btnLIGREL");
    EXPECT_EQ(Entries().back(), kNotConnected);
}

// A reset gives two different errors in turn. Reading reports ECONNRESET, which uses up the
// socket's pending error; the next send then finds a broken connection and fails with EPIPE. The
// second failure also logs "Disconnect...", and no "Transmit" entry comes before it.
TEST_F(Console, ResetIsReportedAndTheNextSendFails) {
    ConnectToPeer();
    peer.Reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kWait));
    EXPECT_EQ(Entries().back(), "[Info] Error: " + std::to_string(ECONNRESET));
    const std::size_t before = Entries().size();
    Click("btnLIGREL");
    EXPECT_THAT(EntriesFrom(before), ElementsAre("[Info] Error: " + std::to_string(EPIPE), "[Info] Disconnect..."));
    EXPECT_EQ(boxes.back(), u"Windows socket error: Broken pipe (32), on API 'send'"_qs);
}

// `lines` runs parallel to kCommandButtons: entry i is what button i sends with the window's
// defaults, so the two must be kept in the same order. In the pulse command, for one, 10 comes
// from "seREPPUL" and the two 100s from "seDURPUL" and "seINTPUL".
TEST_F(Console, EveryCommandButtonSendsItsLine) {
    ConnectToPeer();
    const std::vector<std::string> lines{"B91B95;E;1S;L;",
                                         "B91B95;E;1S;D;",
                                         "B91B95;E;1S;I;",
                                         "B91B95;E;1S;T;500;m;",
                                         "B91B95;E;1S;P;10;100;m;100;m;",
                                         "B91B95;E;TS;00000000;",
                                         "B91B95;L;1E;",
                                         "B91B95;L;TE;",
                                         "B91B95;L;ES;",
                                         "B91B95;L;NS;",
                                         "B91B95;E;NS;0;",
                                         "B91B95;L;MM;",
                                         "B91B95;E;MM;0;",
                                         "B91B95;L;EI;",
                                         "B91B95;E;EI;00000000;"};
    std::string wire;
    std::vector<std::string> expected(Entries());
    QString view = Shown();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Click(kCommandButtons[i]);
        const std::string line = lines[i] + "\r\n";
        wire += line;
        // The count includes the CR LF: "B91B95;E;1S;L;" is 14 characters, so the entry says 16
        // bytes.
        expected.push_back("[Info] Transmit: " + std::to_string(line.size()) + " bytes");
        expected.push_back("[Txd] " + line);
        // The view puts a line break between entries and shows the CR LF inside the "[Txd]" entry
        // as another, so each command ends in an empty line. The "\n" in front separates it from
        // the entry before.
        view += QString::fromStdString("\n[Info] Transmit: " + std::to_string(line.size()) + " bytes\n[Txd] " +
                                       lines[i] + "\n");
    }
    Click("btnENVIAR");
    wire += "B91B95;E;1S;I;\r\n";
    expected.push_back("[Info] Transmit: 16 bytes");
    expected.push_back("[Txd] B91B95;E;1S;I;\r\n");
    // Waits for at least the expected length, not for equality: surplus or wrong bytes then reach
    // the comparison below, which shows them, and do not end in a bare timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received().size() >= wire.size(); }, kWait));
    EXPECT_EQ(peer.Received(), wire);
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Shown(), view + u"\n[Info] Transmit: 16 bytes\n[Txd] B91B95;E;1S;I;\n"_qs);
}

TEST_F(Console, FreeTextIsSentAsTypedInWindows1252) {
    ConnectToPeer();
    Type("edtSUBMAC", u"b9"_qs);
    Type("edtCOMANDO", u"L;ação;"_qs);
    Click("btnENVIAR");
    // One byte for each accented letter: "b9;" is 3, "L;" 2, "ação;" 5 and CR LF 2, together the
    // 12 bytes in the entry. As UTF-8 it would be 14. The lower-case "b9" is sent unchanged.
    const std::string line = "b9;L;a\xE7\xE3o;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received() == line; }, kWait));
    EXPECT_EQ(Entries().back(), "[Txd] " + line);
    EXPECT_TRUE(Shown().endsWith(u"[Info] Transmit: 12 bytes\n[Txd] b9;L;ação;\n"_qs));
}

TEST_F(Console, EachPieceReceivedIsOnePairOfEntries) {
    ConnectToPeer();
    peer.Send("B91B95;E;");
    // The second piece is sent once the first has been logged. TCP keeps no message borders, so
    // two sends in a row could arrive as one read and give one pair of entries where two are
    // expected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Has("[Rxd] B91B95;E;"); }, kWait));
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 1, E, ;, NUL, E3, CR and LF make 7. In the view the NUL appears as its control picture
    // U+2400 and E3 as "ã".
    peer.Send(std::string("1E;\0\xE3\r\n", 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Entries().size() == 8; }, kWait));
    EXPECT_THAT(EntriesFrom(4), ElementsAre("[Info] Receive: 9 bytes", "[Rxd] B91B95;E;", "[Info] Receive: 7 bytes",
                                            "[Rxd] " + std::string("1E;\0\xE3\r\n", 7)));
    EXPECT_TRUE(Shown().endsWith(u"[Info] Receive: 7 bytes\n[Rxd] 1E;\u2400ã\n"_qs));
}

TEST_F(Console, ReadWithNoBytesLogsAnEmptyPair) {
    ConnectToPeer();
    // Runs the read handler with nothing waiting on the socket. This is to be logged as a receipt
    // of 0 bytes, a full pair like any other, and not reported as an error.
    form->clntsckt1Read();
    EXPECT_THAT(EntriesFrom(Entries().size() - 2), ElementsAre("[Info] Receive: 0 bytes", "[Rxd] "));
    EXPECT_TRUE(boxes.empty());
}

// Sends about 4 MB in short numbered lines and then checks that the log is made of strict pairs, a
// "Receive" entry followed by its data, which joined together give the bytes sent. How TCP cuts
// the stream into pieces is left open.
TEST_F(Console, FloodKeepsEveryEventsEntriesInOrder) {
    ConnectToPeer();
    std::string flood;
    for (int i = 0; flood.size() < 4'000'000; ++i) flood += "E;" + std::to_string(i) + "S;1;\r\n";
    // Send blocks while the socket's buffers are full, and they are emptied by the window's event
    // loop on this thread. Sending from here would stop both sides, so the peer is left to a
    // thread of its own until the join.
    std::thread sender([&] { peer.Send(flood); });
    std::size_t counted = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Counted afresh at each poll, since the loop goes through the whole log each time.
            // The 6 taken off is the length of "[Rxd] ".
            counted = 0;
            for (std::size_t i = 0; i < form->Log().EntryCount(); ++i)
                if (form->Log().EntryAt(i).rfind("[Rxd] ", 0) == 0) counted += form->Log().EntryAt(i).size() - 6;
            return counted >= flood.size();
        },
        30000));
    sender.join();
    std::string joined;
    const auto all = Entries();
    // Skips the four entries of the open and then takes the log two by two: i is the "Receive"
    // entry, i + 1 its data.
    for (std::size_t i = 4; i < all.size(); i += 2) {
        const std::string& data = all[i + 1];
        ASSERT_EQ(all[i], "[Info] Receive: " + std::to_string(data.size() - 6) + " bytes");
        joined += data.substr(6);
    }
    // Compared inside EXPECT_TRUE, so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(joined == flood);
}

// The log is cleared once by the button and once by a double-click, which is sent to the viewport
// because that is the part of a scrolling view that gets the mouse. Both the stored entries and
// the shown text have to be gone.
TEST_F(Console, LimparAndDoubleClickClearTheLog) {
    Click("btnLIGREL");
    ASSERT_FALSE(Shown().isEmpty());
    Click("btn4");
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(Shown().isEmpty());

    ConnectToPeer();
    ASSERT_FALSE(Shown().isEmpty());
    QTest::mouseDClick(Get<LogView>("mmo1")->viewport(), Qt::LeftButton);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(form->Log().Entries().empty());
    Click("btnLIGREL");  // the connection is untouched
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received() == "B91B95;E;1S;L;\r\n"; }, kWait));
}

TEST_F(Console, ClosingTheWindowEndsTheConnectionQuietly) {
    ConnectToPeer();
    const auto before = Entries();
    form->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.SawEnd(); }, kWait));
    // The operator closing the window is no event for the log: the connection ends in order, yet
    // no "Disconnect..." is added.
    EXPECT_EQ(Entries(), before);
}

// ---- board model and number fields ----

TEST_F(Console, ModelSetsMaximaAndShownOutputs) {
    for (int model : {0, 1, 2, 3}) {
        ChooseItem("rgMODPLA", model);
        const int n = 1 << model;
        EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->Maximum(), n);
        EXPECT_EQ(Get<NumberEdit>("seNUMENT")->Maximum(), n);
        for (int i = 1; i <= 8; ++i) {
            EXPECT_EQ(Get(("rg" + std::to_string(i)).c_str())->isHidden(), i > n) << model << " " << i;
            EXPECT_EQ(Get(("rgSAI" + std::to_string(i)).c_str())->isHidden(), i > n) << model << " " << i;
        }
    }
    EXPECT_TRUE(Entries().empty());  // nothing sent, nothing logged
}

TEST_F(Console, ModelSwitchChangesTheStateCommands) {
    ConnectToPeer();
    // Set while all eight are shown, and meant to outlive the smaller models. Under "1E1S" the
    // command has one digit, so with "rg1" on it is "1". Under "4E4S" items 1 and 3 give "1010",
    // and the hidden 5 to 8 are left out. Back under "8E8S" the "rg3" chosen here joins "rg1" in
    // "10100000".
    for (const char* g : {"rgSAI5", "rgSAI6", "rgSAI7", "rgSAI8", "rg3"}) ChooseItem(g, 1);
    ChooseItem("rgMODPLA", 0);
    ChooseItem("rg1", 1);
    Click("btn5");
    ChooseItem("rgMODPLA", 2);
    ChooseItem("rgSAI1", 1);
    ChooseItem("rgSAI3", 1);
    Click("btnALTESTINISAIAPOENE");
    ChooseItem("rgMODPLA", 3);  // hidden selectors come back as they were
    EXPECT_EQ(Get<RadioGroupBox>("rgSAI8")->ItemIndex(), 1);
    Click("btn5");
    const std::string wire = "B91B95;E;TS;1;\r\nB91B95;E;EI;1010;\r\nB91B95;E;TS;10100000;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received().size() >= wire.size(); }, kWait));
    EXPECT_EQ(peer.Received(), wire);
}

// Lowering the maximum does not rewrite a number that is already shown. The field lost the focus
// while 8 was still in range, so the first command carries 8 although the model now has two
// outputs. The arrow key then brings the value into range: Up from 8 gives 2, not 9.
TEST_F(Console, ShownNumberKeptUntilSteppedOrLeft) {
    ConnectToPeer();
    Type("seNUMSAI", u"8"_qs);
    ChooseItem("rgMODPLA", 1);  // "2E2S": the field still shows 8
    EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->text(), u"8"_qs);
    Click("btnLIGREL");
    Get("seNUMSAI")->setFocus();
    QTest::keyClick(Get("seNUMSAI"), Qt::Key_Up);
    EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->text(), u"2"_qs);
    Click("btnLIGREL");
    const std::string wire = "B91B95;E;8S;L;\r\nB91B95;E;2S;L;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received().size() >= wire.size(); }, kWait));
    EXPECT_EQ(peer.Received(), wire);
}

// What is typed into the output number, and what becomes of it. The number sent and the text left
// in the field are separate columns because they can differ: an empty field sends 1 and stays
// empty, and "1.5" sends 1 and stays "1.5".
struct TypedRow {
    const char* name;
    QString typed;
    std::string output;  // the number the command carries
    QString after;       // the field once the button has the focus
};

void PrintTo(const TypedRow& row, std::ostream* os) { *os << row.name; }

class TypedNumber : public Console, public ::testing::WithParamInterface<TypedRow> {};

// A click moves the focus to the button before its handler runs, so the field has been left, and
// corrected where needed, by the time the command reads it. "0" is raised to 1 and "12" lowered to
// 8; "+3" is in range and keeps its sign in the field, while the command says 3.
TEST_P(TypedNumber, IsBroughtIntoRangeWhenTheButtonTakesTheFocus) {
    ConnectToPeer();
    Type("seNUMSAI", GetParam().typed);
    EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->text(), GetParam().typed);  // typing alone changes nothing
    Click("btnLIGREL");
    EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->text(), GetParam().after);
    const std::string line = "B91B95;E;" + GetParam().output + "S;L;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received() == line; }, kWait)) << peer.Received();
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedNumber,
                         ::testing::Values(TypedRow{"zero", u"0"_qs, "1", u"1"_qs},
                                           TypedRow{"twelve", u"12"_qs, "8", u"8"_qs},
                                           TypedRow{"empty", u""_qs, "1", u""_qs},
                                           TypedRow{"plus_three", u"+3"_qs, "3", u"+3"_qs},
                                           TypedRow{"fraction", u"1.5"_qs, "1", u"1.5"_qs}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Console, NumberFieldKeysAndLimits) {
    auto* field = Get<NumberEdit>("seDURTEM");
    BringToFront(field);
    Type("seDURTEM", u"9998x"_qs);  // a letter is not taken
    EXPECT_EQ(field->text(), u"9998"_qs);
    // Three steps from 9998 would give 10001; the field stops at its maximum, 9999.
    for (int i = 0; i < 3; ++i) QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), u"9999"_qs);
    QTest::keyClick(field, Qt::Key_PageDown);  // steps are of one, by the arrows
    EXPECT_EQ(field->text(), u"9999"_qs);

    // With one output the least and the greatest number are both 1: a typed 5 becomes 1 when the
    // field is left, and neither arrow moves it from there.
    ChooseItem("rgMODPLA", 0);  // "1E1S"
    auto* output = Get<NumberEdit>("seNUMSAI");
    Type("seNUMSAI", u"5"_qs);
    Get("medt1")->setFocus();  // leaving the field
    EXPECT_EQ(output->text(), u"1"_qs);
    output->setFocus();
    QTest::keyClick(output, Qt::Key_Up);
    EXPECT_EQ(output->text(), u"1"_qs);
    QTest::keyClick(output, Qt::Key_Down);
    EXPECT_EQ(output->text(), u"1"_qs);
}

// Choosing with the arrow keys must have the same effect as a click. From item 3, Left goes to
// item 2, "4E4S", so the maximum drops to 4 and the fifth selector disappears.
TEST_F(Console, ModelChosenByKeyboardRunsTheHandler) {
    auto* model = Get<RadioGroupBox>("rgMODPLA");
    model->Button(3)->setFocus();
    QTest::keyClick(model->Button(3), Qt::Key_Left);
    EXPECT_EQ(model->ItemIndex(), 2);
    EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->Maximum(), 4);
    EXPECT_TRUE(Get("rg5")->isHidden());
}

// ---- keyboard and accessibility ----

TEST_F(Console, EnterInTheCommandFieldSendsItAsEnviarDoes) {
    ConnectToPeer();
    Type("edtCOMANDO", u"L;TE;"_qs);
    const std::string line = "B91B95;L;TE;\r\n";
    QTest::keyClick(Get("edtCOMANDO"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received() == line; }, kWait));
    // Qt reports the Enter key of the keypad as another key than Return, so both are tried. The
    // peer's bytes add up, hence the line twice.
    QTest::keyClick(Get("edtCOMANDO"), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received() == line + line; }, kWait));
    EXPECT_EQ(Entries().back(), "[Txd] " + line);
}

TEST_F(Console, EnterInAnotherFieldSendsNothing) {
    ConnectToPeer();
    const std::size_t before = Entries().size();
    QTest::keyClick(Get("edtSUBMAC"), Qt::Key_Return);
    QTest::keyClick(Get("medt1"), Qt::Key_Return);
    // Lets anything the keys may have queued run, so that a command sent with a delay would be
    // seen in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(Entries().size(), before);
}

// Fields by their labels' texts, buttons and boxes by their captions.
TEST_F(Console, EveryControlHasAnAccessibleName) {
    const std::vector<std::pair<const char*, QString>> names = {
        {"medt1", u"Endereço IP remoto"_qs},
        {"medt2", u"Porta TCP remota"_qs},
        {"edtSUBMAC", u"SUB MAC  Address"_qs},
        {"edtCOMANDO", u"Comando"_qs},
        {"seNUMSAI", u"Numero"_qs},
        {"seDURTEM", u"Duração (temporizar)"_qs},
        {"seREPPUL", u"Repetição"_qs},
        {"seDURPUL", u"Duração (pulsar)"_qs},
        {"seINTPUL", u"Intervalo"_qs},
        {"seNUMENT", u"Numero"_qs},
        {"btn1", u"Abrir"_qs},
        {"btnENVIAR", u"Enviar"_qs},
        {"btn4", u"Limpar"_qs},
        {"btnLIGREL", u"Ligar relé - end;E,nS;L/1;"_qs},
        {"mmo1", u"Registro de tráfego"_qs},
        {"chkADDCRLF", u"Adiciona CR (carriage return) + LF (line feed) no final da mensagem"_qs},
    };
    // Controls that cannot be had by name alone: the tab bars inside the tab widgets, and single
    // radio buttons inside their groups. The named ones are added to this list, so that one call
    // checks them together.
    std::vector<std::pair<QWidget*, QString>> expected{
        {Get<QTabWidget>("pgc1")->tabBar(), u"Comandos"_qs},
        {Get<QTabWidget>("pgc2")->tabBar(), u"Variáveis operacionais"_qs},
        {Get<RadioGroupBox>("rgMODPLA")->Button(0), u"1E1S"_qs},
        {Get<RadioGroupBox>("rgUNITEMPUL")->Button(3), u"H (hora)"_qs}};
    for (const auto& [name, text] : names) expected.emplace_back(Get(name), text);
    orvalis::testsupport::ExpectAccessibleNames(form.get(), expected);

    // A radio group is reached through its buttons and gives them their context.
    const std::vector<std::pair<const char*, QString>> groups = {{"rgMODPLA", u"Modelo da placa"_qs},
                                                                 {"rgSAI8", u"Saída 8"_qs},
                                                                 {"rgMENNAOSOL", u"Mensagens não solicitadas"_qs},
                                                                 {"rgUNITEMTEM", u"Unidade de tempo (temporizar)"_qs},
                                                                 {"rgUNITEMPUL", u"Unidade de tempo (pulsar)"_qs}};
    for (const auto& [name, text] : groups) EXPECT_EQ(Get(name)->accessibleName(), text) << name;
    // What a listener hears is what the names say; the captions stay.
    for (const char* name : {"seDURTEM", "seDURPUL", "rgUNITEMTEM", "rgUNITEMPUL"})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Get(name))->text(QAccessible::Name),
                  Get(name)->accessibleName())
            << name;
    EXPECT_EQ(Get<QLabel>("lbl4")->text(), u"Duração"_qs);
    EXPECT_EQ(Get<QLabel>("lbl8")->text(), u"Duração"_qs);
    EXPECT_EQ(Get<QGroupBox>("rgUNITEMTEM")->title(), u" Unidade de tempo "_qs);
    EXPECT_EQ(Get<QGroupBox>("rgUNITEMPUL")->title(), u" Unidade de tempo "_qs);
}

// ---- selectors through the accessibility interface and the keyboard ----

// Every selector of the console, one item chosen through the action a screen
// reader uses on its radio button, checked in the line its command sends or,
// for the board model, in what the window shows.
struct SelectorRow {
    const char* name;
    const char* group;
    // The item to choose. It must not be the one chosen at the start, as the test first checks
    // that it is off.
    int item;
    const char* button;  // the command that reads it; none for the board model
    std::string line;
};

void PrintTo(const SelectorRow& row, std::ostream* os) { *os << row.name; }

// The fixed rows cover the groups whose items mean different things; the loop adds one row for
// each of the 16 output selectors. The numbers in the lines, such as 500 or 10;100, are the
// fields' defaults.
std::vector<SelectorRow> SelectorRows() {
    std::vector<SelectorRow> rows{
        {"model_1E1S", "rgMODPLA", 0, nullptr, ""},
        {"model_2E2S", "rgMODPLA", 1, nullptr, ""},
        {"model_4E4S", "rgMODPLA", 2, nullptr, ""},
        {"timed_unit_seconds", "rgUNITEMTEM", 1, "btnTEMREL", "B91B95;E;1S;T;500;S;"},
        {"timed_unit_hours", "rgUNITEMTEM", 3, "btnTEMREL", "B91B95;E;1S;T;500;H;"},
        {"pulse_unit_minutes", "rgUNITEMPUL", 2, "btnPULREL", "B91B95;E;1S;P;10;100;M;100;M;"},
        {"unsolicited_enabled", "rgMENNAOSOL", 1, "btnALTESTMENNAOSOL", "B91B95;E;NS;1;"},
        {"power_on_mode_last_state", "rgMODOPESAIAPOENE", 1, "btnALTMODOPESAIAPOENE", "B91B95;E;MM;1;"},
    };
    // A deque leaves its strings where they are as it grows, so the pointers taken from earlier
    // ones stay valid. In a vector a growing step would move them. It is static because the rows
    // are used long after this function has returned.
    static std::deque<std::string> names;  // the rows point into it
    for (int i = 1; i <= 8; ++i) {
        // One digit for each output, with the chosen one set: i = 3 gives "00100000".
        std::string states(8, '0');
        states[static_cast<std::size_t>(i - 1)] = '1';
        const char* rg = names.emplace_back("rg" + std::to_string(i)).c_str();
        rows.push_back({rg, rg, 1, "btn5", "B91B95;E;TS;" + states + ";"});
        const char* rgSAI = names.emplace_back("rgSAI" + std::to_string(i)).c_str();
        rows.push_back({rgSAI, rgSAI, 1, "btnALTESTINISAIAPOENE", "B91B95;E;EI;" + states + ";"});
    }
    return rows;
}

class Selector : public Console, public ::testing::WithParamInterface<SelectorRow> {};

// A radio button offers the toggle action (Qt gives it no press action).
TEST_P(Selector, AnAccessibleActionChoosesAsAClickDoes) {
    const SelectorRow& row = GetParam();
    const char* action = "Toggle";
    auto* group = Get<RadioGroupBox>(row.group);
    BringToFront(group);
    QRadioButton* item = group->Button(row.item);
    // If the item were already on, the checks after the action would pass without it having done
    // anything.
    ASSERT_FALSE(item->isChecked());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(QString::fromLatin1(action)))
        << accessible->actionInterface()->actionNames().join(u',').toStdString();
    // The model rows send nothing and need no connection; they end with the checks on the window.
    if (row.button) ConnectToPeer();
    accessible->actionInterface()->doAction(QString::fromLatin1(action));
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->ItemIndex() == row.item; }, kWait));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(accessible->state().checked);

    if (!row.button) {
        const int n = 1 << row.item;
        // The model's handler sets these maxima, so they show that the action ran it and did not
        // just move the mark.
        EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->Maximum(), n);
        EXPECT_EQ(Get<NumberEdit>("seNUMENT")->Maximum(), n);
        for (int i = 1; i <= 8; ++i) {
            EXPECT_EQ(Get(("rg" + std::to_string(i)).c_str())->isHidden(), i > n) << i;
            EXPECT_EQ(Get(("rgSAI" + std::to_string(i)).c_str())->isHidden(), i > n) << i;
        }
        return;
    }
    Click(row.button);
    const std::string line = row.line + "\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received().size() >= line.size(); }, kWait));
    // The whole of what the peer received is compared, so choosing the item must not have sent
    // anything by itself.
    EXPECT_EQ(peer.Received(), line);
}

INSTANTIATE_TEST_SUITE_P(EverySelector, Selector, ::testing::ValuesIn(SelectorRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab into a selector lands on its checked item; the arrow keys move the
// checked item round the group and run the handler.
TEST_F(Console, TabLandsOnTheCheckedItemAndArrowsMoveIt) {
    auto* model = Get<RadioGroupBox>("rgMODPLA");
    auto* medt2 = Get("medt2");
    medt2->setFocus();
    QTest::keyClick(medt2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), model->Button(3));
    QTest::keyClick(model->Button(3), Qt::Key_Right);  // past the last: round to "1E1S"
    EXPECT_EQ(model->ItemIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), model->Button(0));
    EXPECT_TRUE(Get("rg2")->isHidden());
    QTest::keyClick(model->Button(0), Qt::Key_Down);
    EXPECT_EQ(model->ItemIndex(), 1);
    EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->Maximum(), 2);
    QTest::keyClick(model->Button(1), Qt::Key_Up);
    EXPECT_EQ(model->ItemIndex(), 0);

    // Leaving and coming back lands on the item now checked.
    QTest::keyClick(model->Button(0), Qt::Key_Tab, Qt::ShiftModifier);
    // Shift+Tab goes back to the field before the group in one step, not to another of its
    // buttons.
    EXPECT_EQ(QApplication::focusWidget(), medt2);
    QTest::keyClick(medt2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), model->Button(0));

    // An output selector: its arrow sends its new state with the next line.
    auto* output = Get<RadioGroupBox>("rg1");
    BringToFront(output);
    output->Button(0)->setFocus();
    QTest::keyClick(output->Button(0), Qt::Key_Down);
    EXPECT_EQ(output->ItemIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), output->Button(1));
}

// ---- placement ----

// The screens the window is tried on (the offscreen platform's default is
// 800 x 800; the others are set by CTest) and where the window goes: its
// design place where it fits, else moved just enough, else the top left.
struct ScreenRow {
    QSize screen;
    // The frame's top left corner. The design place is (519, 231), and a coordinate is lowered
    // only as far as the frame of 788 x 606 needs. On 1366 x 768, x stays 519 because 1366 - 788 =
    // 578 leaves room, and y becomes 768 - 606 = 162. On 1280 x 800 both move, to 492 and 194. On
    // 640 x 480 neither fits, which gives 0 and 0.
    QPoint place;
};

// The offscreen platform's frame is 2 pixels wide on each side: 788 x 606.
const ScreenRow kScreens[] = {{{1920, 1080}, {519, 231}},
                              {{1366, 768}, {519, 162}},
                              {{1280, 800}, {492, 194}},
                              {{800, 800}, {12, 194}},
                              {{640, 480}, {0, 0}}};

TEST(Placement, AtItsDesignPlaceWhenItFitsElseMovedOntoTheScreen) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect area = form.screen()->availableGeometry();
    const auto row = std::find_if(std::begin(kScreens), std::end(kScreens),
                                  [&](const ScreenRow& r) { return r.screen == area.size(); });
    // The table is looked up by the size the platform really offers. A screen without a row fails
    // here, since there would be nothing to compare with.
    ASSERT_NE(row, std::end(kScreens)) << "no row for a screen of " << area.width() << " x " << area.height();
    // Guards against a run whose requested screen did not take effect: it would find the row of
    // another size and pass without having tried the one that was meant.
    if (qEnvironmentVariableIsSet("ORVALIS_TEST_SCREEN")) {
        EXPECT_EQ(QString::number(area.width()) + u'x' + QString::number(area.height()),
                  qEnvironmentVariable("ORVALIS_TEST_SCREEN"));
    }
    EXPECT_EQ(form.frameGeometry().topLeft(), row->place);
    // At its design size (a window cut to a smaller screen scrolls: its
    // controls' reach is ScreenFit.EveryControlWithinReach's).
    const bool scrolls = form.findChild<QWidget*>(QStringLiteral("screenFitScroll")) != nullptr;
    if (!scrolls && area.width() >= form.frameGeometry().width() && area.height() >= form.frameGeometry().height()) {
        EXPECT_TRUE(area.contains(form.frameGeometry())) << "window beyond the screen";
        // The log, "Limpar" and the status bar among them.
        for (const char* name : {"mmo1", "btn4", "stat1"}) {
            auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(w, nullptr);
            // The position is turned into screen coordinates because the controls may lie in
            // nested containers, where their own geometry is relative to the parent.
            EXPECT_TRUE(area.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << name;
        }
    }
}

TEST(ScreenFit, EveryControlWithinReach) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Given the design size, so that the check applies to a window that was cut to a smaller
    // screen as well as to one that has its full size.
    test::ExpectEveryControlWithinReach(&form, QSize(784, 602));
}

// ---- the traffic log's keys and menu ----

// Runs the log menu's entry with this caption (as a click on it would).
void ChooseInLogMenu(LogView* view, const QString& caption) {
    QMenu* menu = view->ContextMenu();
    // The caption must match exactly, including the single character "…" at the end of some
    // entries. trigger() runs the connected handler before it returns, so a caller can check the
    // effect on the next line.
    for (QAction* action : menu->actions())
        if (action->text() == caption) return action->trigger();
    ADD_FAILURE() << "no menu entry " << caption.toStdString();
}

// Answers the questions the console asks (file names, a text to find).
class Answers {
public:
    // Installs the responder and keeps the one it replaces, which the destructor puts back. The
    // callbacks in these tests capture local variables by reference, so an Answers object is
    // declared after them and is gone before they are.
    explicit Answers(std::function<QString(Question)> answer)
        : previous_(SetResponder([answer](Question q, const QString&) { return answer(q); })) {}
    ~Answers() { SetResponder(previous_); }

private:
    Responder previous_;
};

TEST_F(Console, TabFromTheLogMovesTheFocus) {
    // Puts some text into the log, so that the comparison at the end would notice a change to it.
    Click("btnLIGREL");
    LogView* log = Get<LogView>("mmo1");
    log->setFocus();
    const QString before = Shown();
    QTest::keyClick(log, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Get("btn4"));
    QTest::keyClick(Get("btn4"), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), log);
    QTest::keyClick(log, Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), log);
    EXPECT_EQ(Shown(), before);  // no tab typed into the log
}

TEST_F(Console, LogMenuCaptions) {
    // The full list with its order and separators, 13 items. Two other tests lean on it: one
    // counts 13 accessible items, and the file log's tests take the last action for "Gravar em
    // arquivo…".
    QMenu* menu = Get<LogView>("mmo1")->ContextMenu();
    QStringList captions;
    for (QAction* a : menu->actions()) captions << (a->isSeparator() ? u"-"_qs : a->text());
    EXPECT_THAT(captions, ElementsAre(u"Copiar"_qs, u"Selecionar tudo"_qs, u"-"_qs, u"Reconectar automaticamente"_qs,
                                      u"Aguardar conexão da placa…"_qs, u"-"_qs, u"Localizar…"_qs,
                                      u"Localizar próxima"_qs, u"Desfazer limpeza"_qs, u"-"_qs, u"Mostrar hora"_qs,
                                      u"Salvar como…"_qs, u"Gravar em arquivo…"_qs));
}

// "Reconectar automaticamente": off at start, a tick while on, from the
// menu as from SetReconnect (--reconnect).
TEST_F(Console, ReconnectMenuEntryShowsItsTick) {
    LogView* log = Get<LogView>("mmo1");
    // Asks for the menu anew at each call, so the tick is read as the operator would find it on
    // opening the menu now.
    const auto ticked = [&] {
        QMenu* menu = log->ContextMenu();
        for (QAction* a : menu->actions())
            if (a->text() == u"Reconectar automaticamente"_qs) return a->isCheckable() && a->isChecked();
        ADD_FAILURE() << "no reconnect entry";
        return false;
    };
    EXPECT_FALSE(form->ReconnectOn());
    EXPECT_FALSE(ticked());
    ChooseInLogMenu(log, u"Reconectar automaticamente"_qs);
    EXPECT_TRUE(form->ReconnectOn());
    EXPECT_TRUE(ticked());
    ChooseInLogMenu(log, u"Reconectar automaticamente"_qs);
    EXPECT_FALSE(form->ReconnectOn());
    EXPECT_FALSE(ticked());
    form->SetReconnect(true);
    EXPECT_TRUE(ticked());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Entries().empty()) << "switching it on logs nothing and opens nothing";
}

// Assistive technology reaches every item of the log menu through the menu
// on screen, at its first opening and at every later one.
TEST_F(Console, EveryOpeningOfTheLogMenuShowsEveryItem) {
    LogView* log = Get<LogView>("mmo1");
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        QMenu* menu = log->ContextMenu();
        menu->popup(log->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(accessible, nullptr);
        // Separators count as children too, so this is the number of lines in the menu and not of
        // its commands.
        ASSERT_EQ(accessible->childCount(), 13);
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* item = accessible->child(i);
            ASSERT_NE(item, nullptr) << i;
            ASSERT_NE(item->parent(), nullptr) << i;
            EXPECT_EQ(item->parent()->object(), menu) << i;
            EXPECT_EQ(accessible->indexOfChild(item), i);
            // The "&" that marks a shortcut letter is part of the action's text but not of its
            // accessible name.
            EXPECT_EQ(item->text(QAccessible::Name), menu->actions()[i]->text().remove(u'&')) << i;
        }
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, kWait));
    }
}

TEST_F(Console, FindAndFindNextWrapAround) {
    for (int i = 0; i < 3; ++i) Click("btnLIGREL");  // three "not established" entries
    LogView* log = Get<LogView>("mmo1");
    QString asked = u"ESTABELECIDA"_qs;
    // `asked` is captured by reference, so setting it to another text changes the answer to the
    // next question. Any other question gets an empty answer.
    Answers answers([&](Question q) { return q == Question::FindText ? asked : QString(); });
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    // Typed in capitals, found in lower case: the selection holds the log's own text, not what was
    // asked for. The three entries take one line each, so the line number tells which of them was
    // found.
    EXPECT_EQ(log->SelectedText(), u"estabelecida"_qs);  // case does not matter
    EXPECT_EQ(log->CursorPosition().line, 0u);
    QTest::keyClick(form.get(), Qt::Key_F3);
    EXPECT_EQ(log->CursorPosition().line, 1u);
    QTest::keyClick(form.get(), Qt::Key_F3);
    EXPECT_EQ(log->CursorPosition().line, 2u);
    QTest::keyClick(form.get(), Qt::Key_F3);  // from the last back to the first
    EXPECT_EQ(log->CursorPosition().line, 0u);
    EXPECT_EQ(log->SelectedText(), u"estabelecida"_qs);
    // Not there: the selection stays.
    asked = u"Rxd"_qs;
    ChooseInLogMenu(log, u"Localizar…"_qs);
    EXPECT_EQ(log->SelectedText(), u"estabelecida"_qs);
    // Rendered text is found as shown: "ã" of the entry.
    asked = u"Conexão não"_qs;
    ChooseInLogMenu(log, u"Localizar…"_qs);
    EXPECT_EQ(log->SelectedText(), u"Conexão não"_qs);
}

// Every way to clear, every way to undo: the cleared log comes back in front
// of what came since, once.
TEST_F(Console, UndoAClearBringsTheLogBackInFront) {
    struct Row {
        const char* name;
        std::function<void()> clearIt;
        std::function<void()> undoIt;
    };
    LogView* log = Get<LogView>("mmo1");
    const std::vector<Row> rows = {
        {"Limpar, then Ctrl+Z", [&] { Click("btn4"); },
         [&] { QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier); }},
        {"a double-click, then the menu", [&] { QTest::mouseDClick(log->viewport(), Qt::LeftButton); },
         [&] { ChooseInLogMenu(log, u"Desfazer limpeza"_qs); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Empties the log, so that the second row does not start with the entries the first one
        // left behind. What this clear kept for its own undo is replaced when the row clears
        // again.
        Click("btn4");
        Click("btnLIGREL");
        Click("btnDESREL");
        const auto old = Entries();
        const QString oldShown = Shown();
        row.clearIt();
        EXPECT_TRUE(Entries().empty());
        EXPECT_EQ(Shown(), QString());
        Click("btnINVREL");  // one entry after the clear
        const QString since = Shown();
        row.undoIt();
        // The old text, then a line break, then what was logged since. With two entries before the
        // clear and one after it, the log must hold three.
        EXPECT_EQ(Shown(), oldShown + u'\n' + since);
        auto expected = old;
        expected.push_back(kNotConnected);
        EXPECT_EQ(Entries(), expected);
        // The first undo has used up what was kept. Asking again must neither add the old entries
        // a second time nor remove anything.
        row.undoIt();  // one level only: nothing more comes back
        EXPECT_EQ(Entries(), expected);
    }
}

// Text typed into the log, cleared by "Limpar", a line typed into the
// emptied log, the clear undone: what came back can be edited as any text
// (Backspace at the end of "abc" used to end the program with
// std::out_of_range).
TEST_F(Console, TypedTextThatAnUndoBroughtBackCanBeEdited) {
    LogView* log = Get<LogView>("mmo1");
    log->setFocus();
    QTest::keyClicks(log, "abc");
    Click("btn4");
    log->setFocus();
    QTest::keyClick(log, Qt::Key_Return);
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);  // "Desfazer limpeza"
    // "abc" came back, then the break that joins it to the new text, then the break typed with
    // Return. From there Backspace at the end of line one gives "ab", Delete at its start "b", and
    // "d" is typed at the very end.
    ASSERT_EQ(Shown(), u"abc\n\n"_qs);
    QTest::keyClick(log, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(log, Qt::Key_End);
    QTest::keyClick(log, Qt::Key_Backspace);
    EXPECT_EQ(Shown(), u"ab\n\n"_qs);
    QTest::keyClick(log, Qt::Key_Home);
    QTest::keyClick(log, Qt::Key_Delete);
    QTest::keyClick(log, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(log, "d");
    EXPECT_EQ(Shown(), u"b\n\nd"_qs);
    // Typed text belongs to the view's text alone: the undo must not have turned it into log
    // entries.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(Console, ShowTimesPrefixesEachEntryAndOffIsAsBefore) {
    ConnectToPeer();
    Click("btnLIGREL");  // "[Txd] ..." ends in CR LF: its empty line has no time
    const QString before = Shown();
    LogView* log = Get<LogView>("mmo1");
    EXPECT_FALSE(log->ShowTimes());
    ChooseInLogMenu(log, u"Mostrar hora"_qs);
    const QStringList lines = Shown().split(u'\n');
    const QStringList plain = before.split(u'\n');
    ASSERT_EQ(lines.size(), plain.size());
    // Two digits each for hour, minute and second, then three for the milliseconds and a space: 13
    // characters in all, the part cut off each line below before it is compared with the plain
    // text.
    const QRegularExpression time(u"^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d $"_qs);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The empty line comes from the CR LF inside an entry. The time belongs to the entry and
        // stands on its first line, so this one stays empty.
        if (plain[i].isEmpty()) {
            EXPECT_EQ(lines[i], QString()) << i;
        } else {
            EXPECT_TRUE(time.match(lines[i].left(13)).hasMatch()) << lines[i].toStdString();
            EXPECT_EQ(lines[i].mid(13), plain[i]);
        }
    }
    ChooseInLogMenu(log, u"Mostrar hora"_qs);
    EXPECT_EQ(Shown(), before);
}

TEST_F(Console, SaveAsWritesTheLogAsShown) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"registro.txt"_qs);
    ConnectToPeer();
    peer.Send(std::string("1E;\0\xE3\r\n", 7));
    // Four entries from the open and the two of this piece.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Entries().size() == 6; }, kWait));
    Answers answers([&](Question q) { return q == Question::SaveFile ? path : QString(); });
    ChooseInLogMenu(Get<LogView>("mmo1"), u"Salvar como…"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is UTF-8 and holds the shown text, control pictures included, not the received
    // bytes; it ends with one more line break than the view.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), Shown() + u'\n');
    EXPECT_TRUE(Shown().endsWith(u"[Rxd] 1E;\u2400ã\n"_qs));
}

TEST_F(Console, UpAndDownWalkThroughTheLinesSent) {
    ConnectToPeer();
    auto* field = Get<QLineEdit>("edtCOMANDO");
    // One line is sent twice running, to show that a repeat takes no second place in the history.
    for (const QString& line : {u"E;1S;L;"_qs, u"E;2S;L;"_qs, u"E;2S;L;"_qs, u"L;TE;"_qs}) {
        Type("edtCOMANDO", line);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Typed but not sent. It must wait while the operator walks back through the history and
    // return after the newest line.
    Type("edtCOMANDO", u"meio digitado"_qs);
    const auto walk = [&](Qt::Key key) {
        QTest::keyClick(field, key);
        return field->text();
    };
    EXPECT_EQ(walk(Qt::Key_Up), u"L;TE;"_qs);
    EXPECT_EQ(walk(Qt::Key_Up), u"E;2S;L;"_qs);  // sent twice in a row: kept once
    EXPECT_EQ(walk(Qt::Key_Up), u"E;1S;L;"_qs);
    EXPECT_EQ(walk(Qt::Key_Up), u"E;1S;L;"_qs);  // the first: Up stays
    EXPECT_EQ(walk(Qt::Key_Down), u"E;2S;L;"_qs);
    EXPECT_EQ(walk(Qt::Key_Down), u"L;TE;"_qs);
    EXPECT_EQ(walk(Qt::Key_Down), u"meio digitado"_qs);  // what was being typed
    EXPECT_EQ(walk(Qt::Key_Down), u"meio digitado"_qs);
    // A recalled line is sent as it shows.
    walk(Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Return);
    // The history holds the command as it stood in the field, without the sub address; that is put
    // in front again at sending, from its own field.
    EXPECT_EQ(Entries().back(), "[Txd] B91B95;L;TE;\r\n");
}

// ---- the continuous file log ----

struct FileLine {
    std::string time;  // "2026-12-22 14:03:07.412"
    std::string kind;  // "[Info]", "[Txd]", "[Rxd]"
    QString text;
};

// The file, line by line; fails the test on a line of another form.
std::vector<FileLine> ReadFileLog(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    std::vector<FileLine> lines;
    if (all.isEmpty()) return lines;
    EXPECT_TRUE(all.endsWith('\n')) << "the file ends inside a line";
    const QRegularExpression form(
        u"^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (\\[Info\\]|\\[Txd\\]|\\[Rxd\\]) (.*)$"_qs);
    // The last line end is cut off before splitting, or each file would seem to end with an empty
    // line that matches no form.
    for (const QByteArray& line : all.left(all.size() - 1).split('\n')) {
        const auto m = form.match(QString::fromUtf8(line));
        if (!m.hasMatch()) {
            ADD_FAILURE() << "line of another form: " << line.left(80).toStdString();
            break;
        }
        lines.push_back({m.captured(1).toStdString(), m.captured(2).toStdString(), m.captured(3)});
    }
    return lines;
}

// The bytes received, put together again from the file's "[Rxd] " lines
// (each piece follows its "[Info] Receive: N bytes" line). The bytes sent
// hold no lone CR or LF, so the rendering can be undone. A file cut short
// may end between a piece's two entries.
std::string ReceivedIn(const std::vector<FileLine>& lines) {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != "[Info]" || !lines[i].text.startsWith(u"Receive: "_qs)) continue;
        const std::size_t count = lines[i].text.mid(9).section(u' ', 0, 0).toULongLong();
        const std::size_t before = bytes.size();
        bool first = true;
        for (++i; i < lines.size() && lines[i].kind == "[Rxd]"; ++i, first = false) {
            // Between two lines of a piece stood a CR LF, unless the CR had already come as the
            // end of the piece before. Pieces "a CR" and "LF b" are written as "a␍" and then an
            // empty line and "b": after the first the bytes end in CR, so "LF" alone is added, and
            // both pieces count 2.
            if (!first) bytes += bytes.empty() || bytes.back() != '\r' ? "\r\n" : "\n";
            for (const QChar c : lines[i].text) bytes += c == QChar(0x240D) ? '\r' : static_cast<char>(c.unicode());
        }
        // The file ends right after the "Receive" line, so there is no data to compare with its
        // count.
        if (i == lines.size() && first) break;
        // The inner loop stopped on the first line that is not part of the piece. Stepping back
        // lets the outer loop's own step land on it, or else the next "Receive" line would be
        // skipped.
        --i;
        EXPECT_EQ(bytes.size() - before, count) << "piece at line " << i;
    }
    return bytes;
}

// Numbered lines of exactly 100 bytes, filled up with "x", so a lost, doubled or swapped one
// shows. The result is rounded up to whole lines: for 16 MiB, 16777216 bytes, it makes 167773
// lines or 16777300 bytes.
std::string FloodOf(std::size_t size) {
    std::string flood;
    for (int n = 0; flood.size() < size; ++n) {
        std::string line = "B91B95;ES;" + std::to_string(n) + ";";
        line.resize(98, 'x');
        flood += line + "\r\n";
    }
    return flood;
}

// Starts the file log from the menu before connecting, sends commands and receives a flood, then
// stops it from the same menu entry. The file must then hold the open from its first entry on, the
// flood byte for byte, and the commands up to the stop.
TEST_F(Console, FileLogHoldsEveryByteAndCommandInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"console.log"_qs);
    Answers answers([&](Question q) { return q == Question::LogFile ? path : QString(); });
    LogView* log = Get<LogView>("mmo1");
    ChooseInLogMenu(log, u"Gravar em arquivo…"_qs);
    ASSERT_TRUE(form->FileLogOn());
    QMenu* menu = log->ContextMenu();
    EXPECT_TRUE(menu->actions().last()->isChecked());  // the tick while on

    ConnectToPeer();
    const std::vector<const char*> buttons = {"btnLIGREL", "btnDESREL", "btnLERTODENT", "btnENVIAR"};
    for (const char* b : buttons) Click(b);
    const std::string flood = FloodOf(16u << 20);
    std::thread sender([&] { peer.Send(flood); });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::size_t got = 0;
            for (std::size_t i = 0; i < form->Log().EntryCount(); ++i)
                if (form->Log().EntryStart(i, 6) == "[Rxd] ") got += form->Log().EntryLength(i) - 6;
            return got >= flood.size();
        },
        60000));
    sender.join();
    Click("btnLIGREL");
    ChooseInLogMenu(log, u"Gravar em arquivo…"_qs);  // again: stops
    EXPECT_FALSE(form->FileLogOn());
    EXPECT_FALSE(log->ContextMenu()->actions().last()->isChecked());
    Click("btnDESREL");  // not written any more

    const std::vector<FileLine> lines = ReadFileLog(path);
    ASSERT_FALSE(lines.empty());
    // The times are compared as text. That orders them correctly because their parts have fixed
    // widths and go from the year down to the millisecond.
    for (std::size_t i = 1; i < lines.size(); ++i) ASSERT_LE(lines[i - 1].time, lines[i].time) << "line " << i;
    EXPECT_EQ(lines.front().text, u"Lookup..."_qs);
    EXPECT_TRUE(ReceivedIn(lines) == flood);
    std::vector<QString> sent;
    for (const FileLine& l : lines)
        if (l.kind == "[Txd]") sent.push_back(l.text);
    // Each command is followed by the empty line of its CR LF. The list ends with the "L" sent
    // before the stop; the "D" clicked after it must be missing.
    EXPECT_THAT(sent, ElementsAre(u"B91B95;E;1S;L;"_qs, QString(), u"B91B95;E;1S;D;"_qs, QString(), u"B91B95;L;TE;"_qs,
                                  QString(), u"B91B95;E;1S;I;"_qs, QString(), u"B91B95;E;1S;L;"_qs, QString()));
}

// A write that fails stops the file log with one box; the window goes on.
TEST_F(Console, FailingFileLogShowsOneBoxAndStops) {
    struct Row {
        const char* name;
        QString path;
        bool removeIt;
        QString reason;
    };
    QTemporaryDir dir;
    const std::vector<Row> rows = {
        {"the file removed", dir.filePath(u"gone.log"_qs), true, u"o arquivo não existe mais"_qs},
        {"a full disk", u"/dev/full"_qs, false, u"No space left on device"_qs}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        boxes.clear();
        form->StartFileLog(row.path);
        ASSERT_TRUE(form->FileLogOn());
        if (row.removeIt) {
            ASSERT_TRUE(QFile::remove(row.path));
        }
        // Two commands in a row, before any waiting: the second must not bring a box of its own. A
        // third follows once the box has come.
        Click("btnLIGREL");
        Click("btnLIGREL");
        // The box comes once the handler that logged is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kWait));
        Click("btnLIGREL");
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(
            boxes[0].startsWith(u"Falha ao gravar o registro em \""_qs + row.path + u"\": "_qs + row.reason + u"."_qs))
            << boxes[0].toStdString();
        EXPECT_FALSE(form->FileLogOn());
        EXPECT_FALSE(Get<LogView>("mmo1")->ContextMenu()->actions().last()->isChecked());
        EXPECT_EQ(Entries().back(), kNotConnected);  // still logging in the window
    }
    // A file that cannot be opened says so at once.
    boxes.clear();
    form->StartFileLog(dir.filePath(u"no/such/dir/x.log"_qs));
    EXPECT_FALSE(form->FileLogOn());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith(u"Não foi possível abrir"_qs));
}

// Every "[Info] Receive: N bytes" entry is followed at once by its "[Rxd] "
// entry of N bytes.
void ExpectEachReceiveBeforeItsData(const std::vector<std::string>& all) {
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].rfind("[Info] Receive: ", 0) != 0) continue;
        ASSERT_LT(i + 1, all.size());
        ASSERT_EQ(all[i + 1].substr(0, 6), "[Rxd] ") << "entry " << i + 1;
        ASSERT_EQ(std::to_string(all[i + 1].size() - 6) + " bytes", all[i].substr(16)) << "entry " << i;
    }
}

// A file log that fails on a "Receive" entry (its file removed just before
// the peer's lines come): the box stands in for a modal one, and while it
// is up the lines keep coming. They come after that entry's data.
TEST_F(Console, AFailingFileLogKeepsTheLogsOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"order.log"_qs);
    std::size_t arrivedWhileUp = 0;
    const auto previous = app::SetErrorBoxObserver([&](const QString&, const QString& text) {
        boxes.push_back(text);
        const std::size_t before = form->Log().EntryCount();
        // Runs the event loop from inside the box, as a modal one would, until three more pairs
        // have come or three seconds are over. The result is dropped here because arrivedWhileUp
        // is checked later.
        static_cast<void>(QTest::qWaitFor([&] { return form->Log().EntryCount() >= before + 6; }, 3000));
        arrivedWhileUp = form->Log().EntryCount() - before;
    });
    form->StartFileLog(path);
    ConnectToPeer();
    // Removed after the open has been logged, so that the next entry to be written, and to fail,
    // is the flood's first "Receive".
    ASSERT_TRUE(QFile::remove(path));
    const std::string flood = FloodOf(4u << 20);
    std::thread sender([&] { peer.Send(flood); });
    const bool all = QTest::qWaitFor(
        [&] {
            std::size_t got = 0;
            for (std::size_t i = 0; i < form->Log().EntryCount(); ++i)
                if (form->Log().EntryStart(i, 6) == "[Rxd] ") got += form->Log().EntryLength(i) - 6;
            return got >= flood.size();
        },
        60000);
    sender.join();
    // The observer captures this test's variables by reference, so it is taken out before the
    // assertions below can leave the function.
    app::SetErrorBoxObserver(previous);
    ASSERT_TRUE(all);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GE(arrivedWhileUp, 6u);  // the lines did come while the box was up
    ExpectEachReceiveBeforeItsData(Entries());
}

// The file log on a small filesystem of the test's own (ORVALIS_FULL_DISK:
// a tiny tmpfs) that fills up. The box stands in for a modal one: while it
// is up, the peer's lines keep coming.
//  1. The disk is full when a flood starts: the first "Receive" entry fails.
//     The window's log keeps every entry's lines together.
//  2. A little room, then a flood: an entry's write fails halfway. The file
//     still ends with a whole line.
//  3. Room again: a new file log on the same file goes on with whole lines.
// Each box carries the system's reason.
class FullDisk : public Console {
protected:
    void SetUp() override {
        disk = qEnvironmentVariable("ORVALIS_FULL_DISK");
        // Skips before the window is built. TearDown still runs after a skip and finds no window
        // there, which reset() accepts.
        if (disk.isEmpty()) GTEST_SKIP() << "needs a small filesystem of its own (ORVALIS_FULL_DISK)";
        Console::SetUp();
    }
    // Writes the file `name` in pages, `size` bytes of it or until the disk is full.
    void Write(const QString& name, qint64 size) {
        QFile file(disk + u'/' + name);
        // Unbuffered, so each page goes to the filesystem at once and a full disk is seen in the
        // result of that very write. With a buffer it could go unnoticed until the file is closed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'x');
        for (qint64 done = 0; done < size;) {
            const qint64 n = file.write(page);
            if (n <= 0) break;
            done += n;
        }
    }
    // What the window's log has received, without the "[Rxd] " in front; the peer's own Received
    // is about the other direction.
    std::string Received() const {
        std::string bytes;
        for (std::size_t i = 0; i < form->Log().EntryCount(); ++i)
            if (form->Log().EntryStart(i, 6) == "[Rxd] ") bytes += form->Log().EntryAt(i).substr(6);
        return bytes;
    }
    void Flood(const std::string& flood) {
        // The log keeps growing over the test, so a flood is complete when its length has been
        // added to what was there before.
        const std::size_t before = Received().size();
        std::thread sender([&] { peer.Send(flood); });
        const bool all = QTest::qWaitFor([&] { return Received().size() >= before + flood.size(); }, 60000);
        sender.join();
        ASSERT_TRUE(all);
    }
    QString disk;
};

TEST_F(FullDisk, KeepsTheOrderAndWholeLines) {
    const QString path = disk + u"/console.log"_qs;
    const auto previous = app::SetErrorBoxObserver([&](const QString&, const QString& text) {
        boxes.push_back(text);
        const std::size_t before = form->Log().EntryCount();
        static_cast<void>(QTest::qWaitFor([&] { return form->Log().EntryCount() >= before + 6; }, 3000));
    });
    const QString box = u"Falha ao gravar o registro em \""_qs + path + u"\": No space left on device."_qs;
    form->StartFileLog(path);
    ASSERT_TRUE(form->FileLogOn());
    ConnectToPeer();
    // Eight KiB set aside before the rest is filled. Removing this file later gives the file log a
    // little room: enough to begin writing, far too little for a flood of 512 KiB.
    Write(u"spare"_qs, 8192);
    Write(u"fill"_qs, std::numeric_limits<qint64>::max());
    const std::string flood = FloodOf(512u << 10);
    Flood(flood);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1; }, kWait));
    EXPECT_TRUE(boxes[0].startsWith(box)) << boxes[0].toStdString();
    EXPECT_FALSE(form->FileLogOn());
    ExpectEachReceiveBeforeItsData(Entries());
    // The window's log lost nothing although the file could take no more.
    EXPECT_TRUE(Received() == flood);

    ASSERT_TRUE(QFile::remove(disk + u"/spare"_qs));
    form->StartFileLog(path);
    ASSERT_TRUE(form->FileLogOn());
    Flood(flood);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 2; }, kWait));
    EXPECT_TRUE(boxes[1].startsWith(box)) << boxes[1].toStdString();
    // Reading the file is itself the check for whole lines: ReadFileLog fails on a file that ends
    // inside a line or has a line of another form. The first line is still the one from before the
    // disk was full, so the second start has added to the file and not begun it anew.
    const std::vector<FileLine> lines = ReadFileLog(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, u"Lookup..."_qs);

    ASSERT_TRUE(QFile::remove(disk + u"/fill"_qs));
    form->StartFileLog(path);
    ASSERT_TRUE(form->FileLogOn());
    Click("btnLIGREL");
    // Read while the file log is still on: an entry must be in the file as soon as the click that
    // logged it has returned.
    const std::vector<FileLine> after = ReadFileLog(path);
    ASSERT_GT(after.size(), lines.size());
    EXPECT_EQ(after.back().kind, "[Txd]");
    // The command's text stands one before the last line, which is the empty one its CR LF leaves.
    EXPECT_EQ(after[after.size() - 2].text, u"B91B95;E;1S;L;"_qs);
    EXPECT_EQ(boxes.size(), 2u);
    app::SetErrorBoxObserver(previous);
}

// The console killed in the middle of a flood, once what it had received so
// far was on screen: the file holds all of it, to the last line.
TEST_F(Console, KilledMidFloodTheFileHoldsWhatWasShown) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"killed.log"_qs);
    QProcess console;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    console.setProcessEnvironment(env);
    // A second program, given the log's path and the peer's port, since a process that is to be
    // killed cannot be the one running the tests. It reports on its standard output how many bytes
    // it has shown.
    console.start(QString::fromUtf8(LOGGING_CONSOLE), {path, QString::number(peer.Port())});
    ASSERT_TRUE(console.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Accept(); }, kWait));
    // The first half of a 16 MiB flood; the rest never comes.
    const std::string half = FloodOf(16u << 20).substr(0, 8u << 20);
    std::thread sender([&] { peer.Send(half); });
    std::size_t shownBytes = 0;
    QByteArray output;
    const bool allShown = QTest::qWaitFor(
        [&] {
            output += console.readAllStandardOutput();
            // Output arrives in arbitrary pieces, so the search starts from the last line break
            // and a number still being written is not read. In "shown 500", a break and "sho", the
            // break is at 9 and the word at 0, which leaves the three characters "500".
            const qsizetype end = output.lastIndexOf('\n');
            const qsizetype last = output.lastIndexOf("shown ", end);
            if (last >= 0) shownBytes = output.mid(last + 6, end - last - 6).toULongLong();
            return shownBytes == half.size();
        },
        30000);
    sender.join();
    // Killed without a chance to flush or close anything, so what the file holds now had already
    // left the program when the bytes were reported as shown.
    console.kill();
    ASSERT_TRUE(console.waitForFinished(5000));
    ASSERT_TRUE(allShown) << shownBytes;
    EXPECT_FALSE(output.contains("box ")) << output.toStdString();
    EXPECT_TRUE(ReceivedIn(ReadFileLog(path)) == half);
}

}  // namespace
}  // namespace orvalis::manager
