// Not a test: OrvalisConfig on the two-link PC of scripts/adapter-topology
// with its four boards, the tooltip of the foreign board's row and then the
// list's context menu, each grabbed from the whole screen:
//   scripts/adapter-topology two-links adapters_screenshot OUTPUT_DIR
// (on an X display: QT_QPA_PLATFORM=xcb DISPLAY=...).

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QToolTip>

#include <cstdio>

#include "discovery/DeviceListActions.h"
#include "Topology.h"

namespace {

using namespace orvalis::config;
using orvalis::testsupport::BoardPeer;

bool Grab(const QDir& out, const char* name) {
    QApplication::processEvents();
    QTest::qWait(300);  // lets the window system draw what was just shown
    return QGuiApplication::primaryScreen()->grabWindow(0).save(out.filePath(QString::fromUtf8(name)));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvalis::config::SetUpApplication();  // the program's own, its face included
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    orvalis::app::SetResponder([](const orvalis::app::Question& q) {
        std::fprintf(stderr, "box: %s\n", qPrintable(q.text));
        return orvalis::app::Answer{};
    });

    const auto ns = [](const char* v) { return testsupport::BoardNamespace(v); };
    BoardPeer a(R"([{"mac": "02:0A:00:00:00:01", "ip": "192.168.10.20"}])", {"--reply-to-sender"}, ns("ORVALIS_NS_A"));
    BoardPeer b(R"([{"mac": "02:0B:00:00:00:01", "ip": "172.20.5.5", "mask": "255.255.0.0"}])", {"--reply-to-sender"},
                ns("ORVALIS_NS_B"));
    BoardPeer foreign(R"([{"mac": "02:0F:00:00:00:01", "ip": "10.0.0.50"}])", {"--reply-host", "255.255.255.255"},
                      ns("ORVALIS_NS_FOREIGN"));
    BoardPeer dual(R"([{"mac": "02:0D:00:00:00:01", "ip": "192.168.10.30"}])", {"--reply-to-sender"},
                   ns("ORVALIS_NS_DUAL"));
    for (BoardPeer* p : {&a, &b, &foreign, &dual})
        if (!p->WaitReady()) return 1;

    DeviceState state;
    Forms forms(state);
    forms.frmPrincipal.show();
    if (!QTest::qWaitFor([&] { return state.TotalEquipamentos == 5 && !forms.frmAguarde.isVisible(); }, 8000)) return 2;
    QTableWidget* list = forms.frmPrincipal.vlstedtrEquipamentos;
    int row = 1;
    while (row <= state.TotalEquipamentos && state.Equipamentos[row].MACAdd != "02:0F:00:00:00:01") ++row;
    const QPoint at = list->visualRect(list->model()->index(row - 1, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);

    // The pointer rests on the row, as the tooltip wants it.
    QCursor::setPos(list->viewport()->mapToGlobal(at));
    QApplication::processEvents();
    QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &tip);
    const bool tipShot = Grab(out, "adapters-tooltip.png");
    QToolTip::hideText();

    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &menu);
    const bool menuShot = Grab(out, "adapters-menu.png");
    forms.frmPrincipal.ListActions->Menu->hide();
    forms.frmPrincipal.close();
    return tipShot && menuShot ? 0 : 3;
}
