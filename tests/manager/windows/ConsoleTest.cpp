// The console window Form1: how it starts, connects, logs, sends each
// command, its fields, keys, accessible names, selectors and placement.
#include "../../support/AccessibleNames.h"
#include "ConsoleFixture.h"
#include "../../support/CaptionsFit.h"
#include "../../support/WithinReach.h"
#include "qtcore/QStringCodePage.h"
#include "windows/LogView.h"
#include "windows/NumberEdit.h"
#include "windows/RadioGroupBox.h"
#include "windows/untPrincipal.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>

#include <gmock/gmock.h>

#include <cerrno>
#include <deque>
#include <set>
#include <thread>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;
using testsupport::Console;
using testsupport::kNotConnected;
using testsupport::kWait;

// ---- the window as it starts ----

TEST_F(Console, StartsWithItsCaptionSizeAndDefaults) {
    EXPECT_EQ(form->windowTitle(), u"Dravik Orvalis Manager - Versão 1.0.0.0"_qs);
    EXPECT_EQ(form->size(), QSize(784, 602));
    // Equal minimum and maximum sizes fix the window at its design size, which is why it offers
    // minimizing but no maximizing. On a lower screen the size may differ, so this test needs one
    // that holds 784 x 602 and its frame.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

    const std::vector<std::pair<const char*, QString>> texts{
        {"medt1", u"192.168.0.200"_qs}, {"medt2", u"2051"_qs},           {"edtSUBMAC", u"B91B95"_qs},
        {"edtCOMANDO", u"E;1S;I;"_qs},  {"seNUMSAI", u"1"_qs},           {"seDURTEM", u"500"_qs},
        {"seREPPUL", u"10"_qs},         {"seDURPUL", u"100"_qs},         {"seINTPUL", u"100"_qs},
        {"seNUMENT", u"1"_qs},          {"lbl3", u"SUB MAC  Address"_qs}};
    // The table mixes line editors, number fields and labels, so each control is read through
    // whichever Qt class it turns out to be. A control of none of these leaves `actual` empty and
    // fails, because no expected text is empty.
    for (const auto& [name, text] : texts) {
        auto* w = Get(name);
        QString actual;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            actual = e->text();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            actual = s->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            actual = l->text();
        EXPECT_EQ(actual, text) << name;
    }
    // Both options are on and cannot be changed by the operator. The lines the later tests expect
    // depend on this: each begins with the text of the SUB MAC field and ends in CR LF.
    for (const char* name : {"chkADDSUBMAC", "chkADDCRLF"}) {
        EXPECT_TRUE(Get<QCheckBox>(name)->isChecked()) << name;
        EXPECT_FALSE(Enabled(name)) << name;
    }
    EXPECT_TRUE(Enabled("btn1"));
    EXPECT_FALSE(Enabled("btn2"));
    EXPECT_EQ(Get<RadioGroupBox>("rgMODPLA")->ItemIndex(), 3);
    for (const char* name :
         {"rgUNITEMTEM", "rgUNITEMPUL", "rgMENNAOSOL", "rgMODOPESAIAPOENE", "rg1", "rg8", "rgSAI1", "rgSAI8"})
        EXPECT_EQ(Get<RadioGroupBox>(name)->ItemIndex(), 0) << name;
    // The "8E8S" state without the model handler having run.
    EXPECT_EQ(Get<NumberEdit>("seNUMSAI")->Maximum(), 8);
    EXPECT_EQ(Get<NumberEdit>("seNUMENT")->Maximum(), 8);
    // Item 3 of the model stands for 1 << 3 = 8 outputs, so none of the eight selectors may be
    // hidden. isHidden() is asked rather than isVisible(), because a selector on a page that is
    // not in front is invisible without having been hidden itself.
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
    // geometry() is relative to the parent, so rectangles can be compared between children of the
    // same container and not across containers. Controls hidden on purpose are left out, as they
    // cover nothing.
    for (auto* container : form->findChildren<QWidget*>()) {
        std::vector<QWidget*> kids;
        for (QObject* o : container->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden() && named.match(w->objectName()).hasMatch())
                kids.push_back(w);
        for (std::size_t i = 0; i < kids.size(); ++i)
            for (std::size_t j = i + 1; j < kids.size(); ++j) {
                const QString a = kids[i]->objectName(), b = kids[j]->objectName();
                // The pair is looked up both ways round, since the order in which children()
                // yields two controls says nothing about which one `allowed` names first.
                if (allowed.count({a, b}) || allowed.count({b, a})) continue;
                EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                    << a.toStdString() << " overlaps " << b.toStdString();
            }
    }
}

// Walks the window's focus chain from the first control of a region and notes the region's
// controls in the order they are met. Controls of other regions met on the way are passed over, so
// a chain fixes the relative order within its region and not that its controls follow each other
// directly.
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
        // The focus chain is a ring, so a control that is missing from it would keep the walk
        // going for ever. The limit of 1000 steps ends it, and the shorter `seen` then fails the
        // comparison.
        for (int steps = 0; steps < 1000 && seen.size() < chain.size(); ++steps, w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus)) continue;
            // A radio button or a field's editor stands for its named control.
            QWidget* owner = w;
            // Climbs from the widget that takes the focus to the nearest ancestor named in this
            // chain. If there is none, it stops at the window itself, whose name is not in the
            // chain, and the step is ignored.
            while (owner->parentWidget() &&
                   std::find(chain.begin(), chain.end(), owner->objectName().toStdString()) == chain.end())
                owner = owner->parentWidget();
            const std::string name = owner->objectName().toStdString();
            // A selector holds several radio buttons that all lead to the same owner. It counts
            // once, at the place where the first of them is reached.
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

// With no connection a command is neither queued nor reported in a box: it leaves one log entry.
// The fifteen command buttons and "Enviar" therefore give sixteen equal entries. The log holds
// them as Windows-1252 bytes (\xE3 for ã), while the view shows Unicode text.
TEST_F(Console, CommandsWithoutAConnectionOnlySayIt) {
    for (const char* name : kCommandButtons) Click(name);
    Click("btnENVIAR");
    EXPECT_EQ(Entries(), std::vector<std::string>(std::size(kCommandButtons) + 1, kNotConnected));
    EXPECT_TRUE(Shown().startsWith(u"[Info] Conexão não está estabelecida...\n"_qs));
    EXPECT_TRUE(boxes.empty());
}

// One way in which "Abrir" fails before any connection is attempted: what is typed into the two
// fields, and the log entries and the single error box that must follow.
struct OpenFailureRow {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    QString host;
    QString port;
    // The whole log after the click. It is empty for a bad port, because the port is checked
    // before the lookup is started and logged.
    std::vector<std::string> entries;
    QString box;
};

// GoogleTest finds this by the argument's namespace and prints the row's name in its messages,
// where it would otherwise dump the bytes of the struct. It has to stay in the same namespace as
// the struct.
void PrintTo(const OpenFailureRow& row, std::ostream* os) { *os << row.name; }

class OpenFailure : public Console, public ::testing::WithParamInterface<OpenFailureRow> {};

// Nothing is waited for after the click: these failures are found inside the button's handler, so
// entries, box and button states are final when Click returns. The buttons must stand as at the
// start, ready for another try.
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

// The port is judged in two steps with different texts. "abc" and the empty text fail as integers,
// while 70000 and -1 are integers and fail against the range 0 to 65535. An empty host gets
// further, with a good port, and so leaves lookup entries in the log.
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

// The empty label between the two dots makes this an invalid host name, so the lookup cannot
// succeed. The peer's real port takes the attempt past the port check. The answer comes
// asynchronously, hence the wait for the box; -2 is what the resolver on Linux returns for an
// unknown name.
TEST_F(Console, UnresolvableNameIsLoggedAndReported) {
    Type("medt1", u"no..such"_qs);
    Type("medt2", QString::number(peer.Port()));
    Click("btn1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kWait));
    EXPECT_THAT(Entries(), ElementsAre("[Info] Lookup...", "[Info] Error: -2", "[Info] Disconnect..."));
    EXPECT_THAT(boxes, ElementsAre(u"Windows socket error: Name or service not known (-2), on API 'ASync Lookup'"_qs));
    EXPECT_TRUE(Enabled("btn1"));
}

// A refused connection is treated unlike a failed lookup: no "Disconnect..." entry follows the
// error and "Abrir" stays disabled. The operator has to press "Fechar" to get it back, and that
// press must leave the log at its three entries.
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

// The four entries are the base the later tests count from: after ConnectToPeer the next entry has
// index 4. The view joins entries with a newline and adds none after the last.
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
    // The peer learns of the closing through its own socket, some time after the click, so this is
    // polled, whereas the window's own state above is checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.SawEnd(); }, kWait));
}

TEST_F(Console, FecharWhileConnectingEndsTheAttempt) {
    Type("medt1", u"127.0.0.1"_qs);
    Type("medt2", QString::number(peer.Port()));
    form->btn1Click();  // the handlers themselves, with no event loop between
    form->btn2Click();
    // Gives socket notifications that are still on their way a chance to be delivered. If the
    // closed attempt were still alive, "Connected..." or an error would now follow "Disconnect..."
    // in the log.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_THAT(Entries(), ElementsAre("[Info] Lookup...", "[Info] Connecting...", "[Info] Disconnect..."));
    EXPECT_TRUE(Enabled("btn1"));
    EXPECT_FALSE(Enabled("btn2"));
}

// When the other side closes, the log says so but the buttons stay as for an open connection.
// Their state thus does not tell whether the connection lives: a command sent now is answered with
// the entry for a missing connection.
TEST_F(Console, PeerClosingLeavesFecharToTheOperator) {
    ConnectToPeer();
    peer.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Has("[Info] Disconnect..."); }, kWait));
    EXPECT_FALSE(Enabled("btn1"));
    EXPECT_TRUE(Enabled("btn2"));
    Click("btnLIGREL");
    EXPECT_EQ(Entries().back(), kNotConnected);
}

// The first report of a reset does not close the console's side. The error ECONNRESET is used up
// by that report, so the next send meets a broken pipe (EPIPE, 32 on Linux), and it is this second
// failure that logs "Disconnect...". The failed send leaves no "Transmit" entry.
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

TEST_F(Console, EveryCommandButtonSendsItsLine) {
    ConnectToPeer();
    // Line i is what kCommandButtons[i] sends with the default field values, so both lists must
    // keep the same order. In the pulse line, 10 is the repetition and the two values of 100 are
    // duration and interval; both are followed by the one unit chosen in rgUNITEMPUL.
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
        // The count includes the CR LF. "B91B95;E;1S;L;" has 14 characters, so the entry reads
        // "Transmit: 16 bytes".
        expected.push_back("[Info] Transmit: " + std::to_string(line.size()) + " bytes");
        expected.push_back("[Txd] " + line);
        // The log keeps CR LF as sent, but the view shows it as a single line break. As entries
        // are themselves joined by a newline, a blank line appears between a sent line and the
        // entry after it.
        view += QString::fromStdString("\n[Info] Transmit: " + std::to_string(line.size()) + " bytes\n[Txd] " +
                                       lines[i] + "\n");
    }
    Click("btnENVIAR");
    wire += "B91B95;E;1S;I;\r\n";
    expected.push_back("[Info] Transmit: 16 bytes");
    expected.push_back("[Txd] B91B95;E;1S;I;\r\n");
    // Waits for the length and compares afterwards, so that wrong content of the right length
    // fails at once with both texts printed instead of running into the time limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received().size() >= wire.size(); }, kWait));
    EXPECT_EQ(peer.Received(), wire);
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Shown(), view + u"\n[Info] Transmit: 16 bytes\n[Txd] B91B95;E;1S;I;\n"_qs);
}

// The text goes out one byte per character and with its case unchanged. "b9;L;ação;" is 10
// characters, and CR LF makes 12 bytes; in UTF-8, ç and ã would take two bytes each and the count
// would be 14.
TEST_F(Console, FreeTextIsSentAsTypedInWindows1252) {
    ConnectToPeer();
    Type("edtSUBMAC", u"b9"_qs);
    Type("edtCOMANDO", u"L;ação;"_qs);
    Click("btnENVIAR");
    const std::string line = "b9;L;a\xE7\xE3o;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received() == line; }, kWait));
    EXPECT_EQ(Entries().back(), "[Txd] " + line);
    EXPECT_TRUE(Shown().endsWith(u"[Info] Transmit: 12 bytes\n[Txd] b9;L;ação;\n"_qs));
}

TEST_F(Console, EachPieceReceivedIsOnePairOfEntries) {
    ConnectToPeer();
    peer.Send("B91B95;E;");
    // The first piece must be in the log before the second is sent. TCP keeps no message borders,
    // so two pieces sent in a row could arrive in one read and give one pair of entries instead of
    // two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Has("[Rxd] B91B95;E;"); }, kWait));
    // The explicit length of 7 keeps the NUL and what follows it, where a plain literal would end
    // at the NUL. The log must hold the byte unchanged, while the view shows it as the visible
    // sign U+2400. Four opening entries and two pairs make the eight waited for.
    peer.Send(std::string("1E;\0\xE3\r\n", 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Entries().size() == 8; }, kWait));
    EXPECT_THAT(EntriesFrom(4), ElementsAre("[Info] Receive: 9 bytes", "[Rxd] B91B95;E;", "[Info] Receive: 7 bytes",
                                            "[Rxd] " + std::string("1E;\0\xE3\r\n", 7)));
    EXPECT_TRUE(Shown().endsWith(u"[Info] Receive: 7 bytes\n[Rxd] 1E;\u2400ã\n"_qs));
}

TEST_F(Console, ReadWithNoBytesLogsAnEmptyPair) {
    ConnectToPeer();
    // Calls the read handler with nothing waiting to be read. That must count as a read of zero
    // bytes and not as a socket error, so a pair is logged and no box appears.
    form->clntsckt1Read();
    EXPECT_THAT(EntriesFrom(Entries().size() - 2), ElementsAre("[Info] Receive: 0 bytes", "[Rxd] "));
    EXPECT_TRUE(boxes.empty());
}

// Each line of the flood carries its own number, so a lost, doubled or swapped piece makes the
// joined data differ. How TCP cuts the stream is left open: the test checks that the pieces in the
// log add up to what was sent.
TEST_F(Console, FloodKeepsEveryEventsEntriesInOrder) {
    ConnectToPeer();
    std::string flood;
    for (int i = 0; flood.size() < 4'000'000; ++i) flood += "E;" + std::to_string(i) + "S;1;\r\n";
    // The peer sends from a second thread because 4 MB do not fit into the socket buffers: a
    // blocking send on this thread would wait for the window to read, and the window reads only
    // while this thread runs the event loop in qWaitFor.
    std::thread sender([&] { peer.Send(flood); });
    std::size_t counted = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Counted anew at each poll, over the entries in place and without copying the whole
            // log through Entries(). The 6 is the length of "[Rxd] ".
            counted = 0;
            for (std::size_t i = 0; i < form->Log().EntryCount(); ++i)
                if (form->Log().EntryAt(i).rfind("[Rxd] ", 0) == 0) counted += form->Log().EntryAt(i).size() - 6;
            return counted >= flood.size();
        },
        30000));
    sender.join();
    std::string joined;
    const auto all = Entries();
    // Starts after the four opening entries and goes on in pairs, a count and then its data. For
    // "[Rxd] B91B95;E;", 15 characters less the 6 of the prefix must give "Receive: 9 bytes". Any
    // other entry in between would break the pairing and end the test here.
    for (std::size_t i = 4; i < all.size(); i += 2) {
        const std::string& data = all[i + 1];
        ASSERT_EQ(all[i], "[Info] Receive: " + std::to_string(data.size() - 6) + " bytes");
        joined += data.substr(6);
    }
    // Compared as a plain truth value, so a failure does not print two strings of 4 MB.
    EXPECT_TRUE(joined == flood);
}

TEST_F(Console, LimparAndDoubleClickClearTheLog) {
    Click("btnLIGREL");
    ASSERT_FALSE(Shown().isEmpty());
    Click("btn4");
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(Shown().isEmpty());

    ConnectToPeer();
    ASSERT_FALSE(Shown().isEmpty());
    // In a Qt scroll area the viewport receives the mouse events, so the double click has to be
    // sent there and not to the log view itself.
    QTest::mouseDClick(Get<LogView>("mmo1")->viewport(), Qt::LeftButton);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(form->Log().Entries().empty());
    Click("btnLIGREL");  // the connection is untouched
    // Equality also shows that the same command, clicked at the start without a connection, was
    // not kept and sent later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received() == "B91B95;E;1S;L;\r\n"; }, kWait));
}

// Closing the window shuts the socket as "Fechar" does, but adds no "Disconnect..." entry. The
// fixture owns the window object, so its log can still be read after close().
TEST_F(Console, ClosingTheWindowEndsTheConnectionQuietly) {
    ConnectToPeer();
    const auto before = Entries();
    form->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.SawEnd(); }, kWait));
    EXPECT_EQ(Entries(), before);
}

// ---- board model and number fields ----

TEST_F(Console, ModelSetsMaximaAndShownOutputs) {
    // The models run from 0 to 3, giving n = 1, 2, 4 and 8. Beginning at 0 matters because the
    // window starts with item 3: the first step hides seven selectors of each row, and the later
    // ones prove that they come back.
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
    // These selectors are set while the 8-output model still shows them, because they are hidden
    // afterwards and could not be clicked. Their values must survive the model changes below.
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
    // A state command carries one digit per output of the current model. With one output, rg1
    // gives "1" and the set rg3 is left out; with four, rgSAI1 and rgSAI3 give "1010" without the
    // set outputs 5 to 8; with eight again, rg1 and rg3 give "10100000".
    const std::string wire = "B91B95;E;TS;1;\r\nB91B95;E;EI;1010;\r\nB91B95;E;TS;10100000;\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received().size() >= wire.size(); }, kWait));
    EXPECT_EQ(peer.Received(), wire);
}

TEST_F(Console, ShownNumberKeptUntilSteppedOrLeft) {
    ConnectToPeer();
    // 8 is within range when the field loses the focus, since the press on the radio button takes
    // the focus and the model changes on release. The new maximum of 2 does not touch the shown
    // text, so the first command still addresses output 8. Stepping up from 8 then brings the
    // field to 2.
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

// A text typed into the output number, and what becomes of it in the command and in the field. The
// two can differ: a field left empty stays empty while the command carries 1.
struct TypedRow {
    const char* name;
    QString typed;
    std::string output;  // the number the command carries
    QString after;       // the field once the button has the focus
};

void PrintTo(const TypedRow& row, std::ostream* os) { *os << row.name; }

class TypedNumber : public Console, public ::testing::WithParamInterface<TypedRow> {};

// The click gives the button the focus before its handler runs, so the field is corrected first
// and the command reads the corrected value. Numbers out of range are rewritten (0 to 1, 12 to 8);
// "+3", "1.5" and the empty text stay as typed.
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
    // Three steps up from 9998 would give 10001; the maximum holds the field at 9999.
    for (int i = 0; i < 3; ++i) QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), u"9999"_qs);
    QTest::keyClick(field, Qt::Key_PageDown);  // steps are of one, by the arrows
    EXPECT_EQ(field->text(), u"9999"_qs);

    ChooseItem("rgMODPLA", 0);  // "1E1S"
    auto* output = Get<NumberEdit>("seNUMSAI");
    // 5 lies above the maximum of 1 for this model and stays while being typed; leaving the field
    // corrects it. With minimum and maximum both 1, neither arrow can move it afterwards.
    Type("seNUMSAI", u"5"_qs);
    Get("medt1")->setFocus();  // leaving the field
    EXPECT_EQ(output->text(), u"1"_qs);
    output->setFocus();
    QTest::keyClick(output, Qt::Key_Up);
    EXPECT_EQ(output->text(), u"1"_qs);
    QTest::keyClick(output, Qt::Key_Down);
    EXPECT_EQ(output->text(), u"1"_qs);
}

TEST_F(Console, ModelChosenByKeyboardRunsTheHandler) {
    auto* model = Get<RadioGroupBox>("rgMODPLA");
    model->Button(3)->setFocus();
    // An arrow key moves both the focus and the check mark within a radio group. From item 3 to
    // item 2 the maximum becomes 1 << 2 = 4, so rg5 is the first selector that must be hidden.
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
    QTest::keyClick(Get("edtCOMANDO"), Qt::Key_Enter, Qt::KeypadModifier);
    // The peer keeps adding to what it has received, so the second sending is seen as the same
    // line twice. Return and the keypad's Enter are different key codes in Qt and are tried one
    // after the other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Received() == line + line; }, kWait));
    EXPECT_EQ(Entries().back(), "[Txd] " + line);
}

TEST_F(Console, EnterInAnotherFieldSendsNothing) {
    ConnectToPeer();
    const std::size_t before = Entries().size();
    QTest::keyClick(Get("edtSUBMAC"), Qt::Key_Return);
    QTest::keyClick(Get("medt1"), Qt::Key_Return);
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
    // These parts have no entry in the table above because they are reached through another
    // control: the tab bar of a tab widget, which takes its keyboard focus, and single radio
    // buttons of a group.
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
    // Must not be the item checked at the start, or choosing it would prove nothing; the test
    // asserts this first. That is why the model rows leave out item 3 and the other rows use an
    // item above 0.
    int item;
    const char* button;  // the command that reads it; none for the board model
    // Without the CR LF, which the test adds; empty where `button` is null.
    std::string line;
};

void PrintTo(const SelectorRow& row, std::ostream* os) { *os << row.name; }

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
    // It is static because the rows are copied by the test registry and keep bare pointers to
    // these names. A deque leaves its elements in place when it grows at the end; a vector could
    // move them and leave the earlier pointers dangling.
    static std::deque<std::string> names;  // the rows point into it
    for (int i = 1; i <= 8; ++i) {
        // One output on and the rest off, so that a digit at the wrong place is noticed. For i = 3
        // the states are "00100000", and rg3 gives "B91B95;E;TS;00100000;".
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
    ASSERT_FALSE(item->isChecked());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(QString::fromLatin1(action)))
        << accessible->actionInterface()->actionNames().join(u',').toStdString();
    // The connection is opened before the choice is made, so a selector that sent something by
    // itself would show up as extra text before the expected line.
    if (row.button) ConnectToPeer();
    accessible->actionInterface()->doAction(QString::fromLatin1(action));
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->ItemIndex() == row.item; }, kWait));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(accessible->state().checked);

    if (!row.button) {
        const int n = 1 << row.item;
        // The model has no command to read it, so its effect is checked in the window: item 1
        // means n = 2, both number fields end at 2, and selectors 3 to 8 are hidden in both rows.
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
    EXPECT_EQ(QApplication::focusWidget(), medt2);
    QTest::keyClick(medt2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), model->Button(0));

    // An output selector: its arrow sends its new state with the next line.
    auto* output = Get<RadioGroupBox>("rg1");
    // A widget on a page behind the front one cannot take the focus, so the page has to be shown
    // before setFocus().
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
    // The available area of the screen, by which the test finds its row.
    QSize screen;
    // The top left corner of the window's frame. On 1366 x 768 the design place (519, 231) fits
    // across, as 519 + 788 = 1307, but not down, as 231 + 606 = 837; y therefore becomes 768 - 606
    // = 162 and x stays. On 640 x 480 neither direction fits, which gives (0, 0).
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
    // Stops here on a screen without a row, because `row` would then point past the table and must
    // not be read below.
    ASSERT_NE(row, std::end(kScreens)) << "no row for a screen of " << area.width() << " x " << area.height();
    // When the run asks for a certain screen, this makes sure that it really got it. Otherwise a
    // run that fell back to the default 800 x 800 would find that row and pass without having
    // tried its own size.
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
            // The controls lie at different depths of the window, so their corners are turned into
            // screen coordinates before they are compared with the area.
            EXPECT_TRUE(area.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << name;
        }
    }
}

TEST(ScreenFit, EveryControlWithinReach) {
    // Made without the Console fixture: the window is only shown and measured, so it needs neither
    // a peer nor a responder for boxes. The design size is handed over because the window itself
    // may be smaller on this screen.
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    test::ExpectEveryControlWithinReach(&form, QSize(784, 602));
}

}  // namespace
}  // namespace orvalis::manager
