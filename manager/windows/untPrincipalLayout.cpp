// The console window's construction: its controls at the design's places
// and sizes, and their wiring to the handlers (untPrincipal.cpp).
#include "windows/untPrincipal.h"

#include "app/OutlineFont.h"
#include "core/BoardModel.h"
#include "platform/RecentBoardsStore.h"
#include "windows/ConsoleErrorBox.h"
#include "windows/LogMenu.h"
#include "windows/LogView.h"
#include "windows/NumberEdit.h"
#include "windows/RadioGroupBox.h"
#include "windows/SequenceWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <initializer_list>

namespace orvalis::manager {

namespace {

// Places and sizes are those of a 96 dpi screen, so the window's text is
// sized in pixels too. On Windows "Microsoft Sans Serif", the outline face
// with the widths of the bitmap "MS Sans Serif" (which scales badly above
// 96 dpi and looks greyed, so it is not on the list); where it is missing
// (Linux, wine) a condensed face keeps the long captions inside their
// buttons.
QFont WindowFont() {
    return app::OutlineFont({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("DejaVu Sans Condensed")}, 10);
}

// Names a widget, sets its geometry in pixels relative to its parent, and returns the same pointer
// with its own type, so a control can be created, placed and stored in one expression. The name
// must be Latin-1; it is copied into a QString, so a temporary buffer will do.
template <typename Widget>
Widget* Placed(Widget* widget, const char* name, int x, int y, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, width, height);
    return widget;
}

// Takes no width or height because adjustSize fits the label to its text in the font it has at
// that moment. The label inherits that font from its parent, so the parent must already belong to
// the window and the window's font must be set before this runs. Plain text stops Qt from reading
// a caption as markup.
QLabel* Label(QWidget* parent, const char* name, int x, int y, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QPushButton* Button(QWidget* parent, const char* name, int x, int y, int width, int height, const QString& caption) {
    auto* b = Placed(new QPushButton(caption, parent), name, x, y, width, height);
    b->setAccessibleName(caption);
    return b;
}

// A field is known to screen readers and UI automation by its label's text.
template <typename Widget>
Widget* Labelled(const QLabel* caption, Widget* field) {
    // Copies the label's text as it is now, so the label has to be built before its field, and a
    // later change of the label would not reach the accessible name.
    field->setAccessibleName(caption->text());
    return field;
}

QLineEdit* Edit(QWidget* parent, const char* name, int x, int y, int width, int height, const QString& text) {
    return Placed(new QLineEdit(text, parent), name, x, y, width, height);
}

// A panel spans the window's 784 pixels, so callers give only the top and the height. The panels
// stack without gaps: 0+70=70, 70+95=165, 165+308=473, 473+110=583, where the status bar takes the
// last 19 pixels to reach the window's 602. Changing one height means moving everything below it.
QFrame* Panel(QWidget* parent, const char* name, int y, int height) {
    auto* frame = Placed(new QFrame(parent), name, 0, y, 784, height);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return frame;
}

// Each item's position equals the digit in its text: "0 - Desliga" is item 0 and "1 - Liga" is
// item 1. Keep the two in step when editing.
const QStringList kOutputItems{QStringLiteral("0 - Desliga"), QStringLiteral("1 - Liga")};
// The unit letters differ by case: small m is milliseconds, capital M is minutes. The two
// time-unit groups on the outputs page share this list, so its order holds for both.
const QStringList kUnitItems{QStringLiteral("m (miliseg.)"), QStringLiteral("S (seg.)"), QStringLiteral("M (min.)"),
                             QStringLiteral("H (hora)")};

// Eight one-column output selectors " Saída 1 " to " Saída 8 " at `y`.
std::array<RadioGroupBox*, 8> OutputSelectors(QWidget* page, const char* namePrefix, int y,
                                              const std::array<int, 8>& xs) {
    // Element i stands for output i + 1, in its caption as well as its object name: with the
    // prefix "rg", element 0 is " Saída 1 " named "rg1" and element 7 is " Saída 8 " named "rg8".
    // The x places come from the caller because the columns are not evenly spaced: 8, 103 and 199
    // are 95 and then 96 apart.
    std::array<RadioGroupBox*, 8> selectors{};
    for (std::size_t i = 0; i < selectors.size(); ++i) {
        const QString caption = QStringLiteral(" Saída %1 ").arg(i + 1);
        const std::string name = namePrefix + std::to_string(i + 1);
        selectors[i] = Placed(new RadioGroupBox(caption, kOutputItems, 1, 0, page), name.c_str(), xs[i], y, 85, 49);
    }
    return selectors;
}

// A radio group takes the focus through its buttons, so they are what the
// chain links.
void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
    // Links neighbours in pairs, so the list's order is the order in which Tab moves. The first
    // widget has no predecessor and just becomes `previous`. The pairs must be set from front to
    // back, since Qt builds the chain by moving the second widget behind the first, and the
    // widgets must already share one window.
    QWidget* previous = nullptr;
    const auto link = [&previous](QWidget* w) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (QWidget* w : widgets) {
        if (auto* group = qobject_cast<RadioGroupBox*>(w)) {
            // The number of buttons is not asked for: the loop runs until Button(i) returns null,
            // and links the group's buttons in index order.
            for (int i = 0; group->Button(i); ++i) link(group->Button(i));
        } else {
            link(w);
        }
    }
}

}  // namespace

// The order of these steps matters. The font comes before the panels because labels are measured
// as they are made; the log panel needs fields of the first two panels; the tab chain and the
// caption fitting need the finished controls. The client is bound and the sequences are read last,
// when the handlers and the log have their controls.
TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Dravik Orvalis Manager - Versão 1.0.0.0"));
    // CustomizeWindowHint turns off the default title bar buttons, so just the ones listed appear.
    // Maximize is left out because the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    setFixedSize(784, 602);
    PlaceOnScreen();

    BuildConnectionPanel();
    BuildFreeTextPanel();
    BuildCommandPages();
    BuildLogPanel();
    BuildStatusBar();
    SetTabOrders();
    // The longest command captions, where the face draws them wider than the
    // design's (DejaVu Sans Condensed on Windows' renderer), a pixel smaller,
    // so they stay whole.
    app::FitButtonCaptions(this, 8);
    BindClient();
    // A sequence file that cannot be read is reported in the log, so this has to follow
    // BuildLogPanel.
    OpenSequences(SequenceStore::DefaultPath());
}

void TForm1::BuildConnectionPanel() {
    pnl1 = Panel(this, "pnl1", 0, 70);
    lbl7 = Placed(new QLabel(QStringLiteral("Socket TCP Client"), pnl1), "lbl7", 14, 4, 126, 16);
    lbl7->setTextFormat(Qt::PlainText);
    lbl7->setAlignment(Qt::AlignCenter);
    QFont title;
    title.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans Condensed")});
    title.setStyleHint(QFont::SansSerif);
    title.setPixelSize(13);
    title.setBold(true);
    lbl7->setFont(title);
    lbl7->setForegroundRole(QPalette::Highlight);
    // Windows' style gives an inactive window the window colour as its
    // highlight: the title keeps the active one in both states.
    QPalette keep = lbl7->palette();
    keep.setColor(QPalette::Inactive, QPalette::Highlight, keep.color(QPalette::Active, QPalette::Highlight));
    lbl7->setPalette(keep);

    lbl1 = Label(pnl1, "lbl1", 14, 21, QStringLiteral("Endereço IP remoto"));
    medt1 = Labelled(lbl1, Edit(pnl1, "medt1", 14, 37, 100, 21, QStringLiteral("192.168.0.200")));
    lbl2 = Label(pnl1, "lbl2", 123, 21, QStringLiteral("Porta TCP remota"));
    medt2 = Labelled(lbl2, Edit(pnl1, "medt2", 123, 37, 50, 21, QStringLiteral("2051")));
    rgMODPLA = Placed(new RadioGroupBox(QStringLiteral(" Modelo da placa "),
                                        {QStringLiteral("1E1S"), QStringLiteral("2E2S"), QStringLiteral("4E4S"),
                                         QStringLiteral("8E8S")},
                                        4, kDefaultModel, pnl1),
                      "rgMODPLA", 216, 9, 473, 49);
    btn1 = Button(pnl1, "btn1", 695, 11, 75, 25, QStringLiteral("Abrir"));
    btn2 = Button(pnl1, "btn2", 695, 35, 75, 25, QStringLiteral("Fechar"));
    btn2->setEnabled(false);

    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    connect(rgMODPLA, &RadioGroupBox::Clicked, this, &TForm1::rgMODPLAClick);
}

void TForm1::BuildFreeTextPanel() {
    pnl2 = Panel(this, "pnl2", 70, 95);
    lbl3 = Label(pnl2, "lbl3", 15, 7, QStringLiteral("SUB MAC  Address"));
    edtSUBMAC = Labelled(lbl3, Edit(pnl2, "edtSUBMAC", 15, 22, 98, 21, QStringLiteral("B91B95")));
    chkADDSUBMAC = Placed(new QCheckBox(QStringLiteral("Adiciona ao comando os 3 últimos octetos do MAC address do "
                                                       "destinatário da mensagem"),
                                        pnl2),
                          "chkADDSUBMAC", 319, 16, 450, 17);
    chkADDCRLF = Placed(new QCheckBox(QStringLiteral("Adiciona CR (carriage return) + LF (line feed) no final da "
                                                     "mensagem"),
                                      pnl2),
                        "chkADDCRLF", 319, 36, 386, 17);
    for (QCheckBox* box : {chkADDSUBMAC, chkADDCRLF}) {
        box->setAccessibleName(box->text());
        box->setChecked(true);
        box->setEnabled(false);
    }
    lbl5 = Label(pnl2, "lbl5", 15, 47, QStringLiteral("Comando"));
    edtCOMANDO = Labelled(lbl5, Edit(pnl2, "edtCOMANDO", 15, 62, 674, 21, QStringLiteral("E;1S;I;")));
    btnENVIAR = Button(pnl2, "btnENVIAR", 695, 58, 75, 25, QStringLiteral("Enviar"));
    connect(btnENVIAR, &QPushButton::clicked, this, &TForm1::btnENVIARClick);
    // Enter in the command field sends it as "Enviar" does.
    connect(edtCOMANDO, &QLineEdit::returnPressed, this, &TForm1::btnENVIARClick);
    // Its context menu also opens the command sequences.
    edtCOMANDO->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edtCOMANDO, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { CreateCommandMenu()->exec(edtCOMANDO->mapToGlobal(at)); });
}

void TForm1::BuildCommandPages() {
    pnl3 = Panel(this, "pnl3", 165, 308);
    pgc1 = Placed(new QTabWidget(pnl3), "pgc1", 1, 1, 782, 306);
    pgc1->tabBar()->setAccessibleName(QStringLiteral("Comandos"));
    // The pages are made without a parent; addTab below hands them to pgc1, which then owns and
    // sizes them.
    ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    ts2 = new QWidget;
    ts2->setObjectName(QStringLiteral("ts2"));
    ts3 = new QWidget;
    ts3->setObjectName(QStringLiteral("ts3"));
    ts4 = new QWidget;
    ts4->setObjectName(QStringLiteral("ts4"));
    pgc1->addTab(ts1, QStringLiteral("Saídas"));
    pgc1->addTab(ts2, QStringLiteral("Entradas"));
    pgc1->addTab(ts3, QStringLiteral("Entradas e Saídas"));
    pgc1->addTab(ts4, QStringLiteral("Variáveis operacionais"));

    // The pages are filled after addTab, when they have already inherited the window's font
    // through pgc1. Filled earlier, their labels would be measured in the application's default
    // font and keep that size.
    BuildOutputsPage(ts1);
    BuildInputsPage(ts2);
    btn3 = Button(ts3, "btn3", 8, 16, 753, 25, QStringLiteral("Ler estado de todas as entradas e saídas - end;L;ES;"));
    connect(btn3, &QPushButton::clicked, this, &TForm1::btn3Click);
    BuildPowerOnPage(ts4);
    pgc1->setCurrentIndex(0);
}

// Places are relative to the page, not to the window. The field labels stay local variables
// because the page owns them and they are needed just once more, to name their fields.
void TForm1::BuildOutputsPage(QWidget* page) {
    btnLIGREL = Button(page, "btnLIGREL", 8, 16, 209, 25, QStringLiteral("Ligar relé - end;E,nS;L/1;"));
    btnDESREL = Button(page, "btnDESREL", 8, 48, 209, 25, QStringLiteral("Desligar relé - end;E,nS;D/0;"));
    btnINVREL = Button(page, "btnINVREL", 8, 80, 209, 25, QStringLiteral("Inverter estado do relé - end;E;nS;I;"));
    btnTEMREL = Button(page, "btnTEMREL", 8, 112, 209, 25, QStringLiteral("Temporizar relé - end;E;nS;T;dur;uni;"));
    btnPULREL = Button(page, "btnPULREL", 8, 160, 209, 25,
                       QStringLiteral("Pulsar relé - end;E;nS;P;rep;dur;uni;dur;uni;"));
    btn5 = Button(page, "btn5", 8, 193, 369, 25,
                  QStringLiteral("Alterar estado de todas as saídas - end;E;TS;0...00000000/1...11111111;"));

    const QLabel* lbl11 = Label(page, "lbl11", 224, 4, QStringLiteral("Numero"));
    seNUMSAI = Labelled(lbl11, Placed(new NumberEdit(1, kMaxOutputs, 1, page), "seNUMSAI", 224, 18, 49, 22));
    const QLabel* lbl4 = Label(page, "lbl4", 224, 99, QStringLiteral("Duração"));
    seDURTEM = Labelled(lbl4, Placed(new NumberEdit(1, 9999, 500, page), "seDURTEM", 224, 114, 49, 22));
    rgUNITEMTEM = Placed(new RadioGroupBox(QStringLiteral(" Unidade de tempo "), kUnitItems, 4, 0, page), "rgUNITEMTEM",
                         392, 101, 369, 41);
    const QLabel* lbl10 = Label(page, "lbl10", 224, 148, QStringLiteral("Repetição"));
    seREPPUL = Labelled(lbl10, Placed(new NumberEdit(1, 99, 10, page), "seREPPUL", 224, 162, 49, 22));
    const QLabel* lbl8 = Label(page, "lbl8", 280, 148, QStringLiteral("Duração"));
    seDURPUL = Labelled(lbl8, Placed(new NumberEdit(1, 9999, 100, page), "seDURPUL", 280, 162, 49, 22));
    const QLabel* lbl9 = Label(page, "lbl9", 336, 148, QStringLiteral("Intervalo"));
    seINTPUL = Labelled(lbl9, Placed(new NumberEdit(1, 9999, 100, page), "seINTPUL", 336, 162, 49, 22));
    rgUNITEMPUL = Placed(new RadioGroupBox(QStringLiteral(" Unidade de tempo "), kUnitItems, 4, 0, page), "rgUNITEMPUL",
                         392, 149, 369, 41);
    // rg[0] is output 1. The last column ends at 676 + 85 = 761, in line with the unit groups
    // above it, which end at 392 + 369 = 761.
    rg = OutputSelectors(page, "rg", 221, {8, 103, 199, 294, 390, 485, 581, 676});
    // The two durations and the two units share their captions: a listener
    // hears which command each belongs to.
    seDURTEM->setAccessibleName(QStringLiteral("Duração (temporizar)"));
    // These names replace the plain captions that Labelled gave the fields, so they have to be set
    // after it.
    seDURPUL->setAccessibleName(QStringLiteral("Duração (pulsar)"));
    rgUNITEMTEM->setAccessibleName(QStringLiteral("Unidade de tempo (temporizar)"));
    rgUNITEMPUL->setAccessibleName(QStringLiteral("Unidade de tempo (pulsar)"));

    connect(btnLIGREL, &QPushButton::clicked, this, &TForm1::btnLIGRELClick);
    connect(btnDESREL, &QPushButton::clicked, this, &TForm1::btnDESRELClick);
    connect(btnINVREL, &QPushButton::clicked, this, &TForm1::btnINVRELClick);
    connect(btnTEMREL, &QPushButton::clicked, this, &TForm1::btnTEMRELClick);
    connect(btnPULREL, &QPushButton::clicked, this, &TForm1::btnPULRELClick);
    connect(btn5, &QPushButton::clicked, this, &TForm1::btn5Click);
}

void TForm1::BuildInputsPage(QWidget* page) {
    const QLabel* lbl12 = Label(page, "lbl12", 224, 4, QStringLiteral("Numero"));
    // The inputs take their upper limit from kMaxOutputs as well: each model offered in rgMODPLA
    // has as many inputs (E) as outputs (S), from 1E1S to 8E8S.
    seNUMENT = Labelled(lbl12, Placed(new NumberEdit(1, kMaxOutputs, 1, page), "seNUMENT", 224, 18, 49, 22));
    btnLERESTENT = Button(page, "btnLERESTENT", 8, 16, 209, 25, QStringLiteral("Ler estado da entrada - end;L;nE;"));
    btnLERTODENT = Button(page, "btnLERTODENT", 8, 48, 209, 25,
                          QStringLiteral("Ler estado de todas entradas - end;L;TE;"));
    connect(btnLERESTENT, &QPushButton::clicked, this, &TForm1::btnLERESTENTClick);
    connect(btnLERTODENT, &QPushButton::clicked, this, &TForm1::btnLERTODENTClick);
}

// This page holds a second tab widget with two pages of its own. As with pgc1, they are added to
// it before they are filled, so their controls are made with the window's font.
void TForm1::BuildPowerOnPage(QWidget* page) {
    pgc2 = Placed(new QTabWidget(page), "pgc2", 0, 0, 769, 273);
    pgc2->tabBar()->setAccessibleName(QStringLiteral("Variáveis operacionais"));
    ts5 = new QWidget;
    ts5->setObjectName(QStringLiteral("ts5"));
    ts6 = new QWidget;
    ts6->setObjectName(QStringLiteral("ts6"));
    pgc2->addTab(ts5, QStringLiteral("Mensagens não solicitadas"));
    pgc2->addTab(ts6, QStringLiteral("Estados das saídas na energização"));

    btnLERESTMENNAOSOL = Button(ts5, "btnLERESTMENNAOSOL", 8, 8, 745, 25,
                                QStringLiteral("Ler modo de operação das mensagens não solicitadas - end;L;NS;"));
    btnALTESTMENNAOSOL = Button(ts5, "btnALTESTMENNAOSOL", 8, 44, 369, 25,
                                QStringLiteral("Habilitar ou desabilitar mensagens não solicitadas - end;E;NS;0/1;"));
    // The item positions match the 0/1 in the caption of the button beside it: "Desabilitadas" is
    // 0 and "Habilitadas" is 1.
    rgMENNAOSOL = Placed(new RadioGroupBox(QStringLiteral("Mensagens não solicitadas "),
                                           {QStringLiteral("Desabilitadas"), QStringLiteral("Habilitadas")}, 2, 0, ts5),
                         "rgMENNAOSOL", 384, 33, 369, 41);

    btnLERESTMEMSAI = Button(ts6, "btnLERESTMEMSAI", 8, 8, 745, 25,
                             QStringLiteral("Ler modo de operação das saídas após energização - end;L;MM;"));
    btnALTMODOPESAIAPOENE = Button(
        ts6, "btnALTMODOPESAIAPOENE", 8, 44, 369, 25,
        QStringLiteral("Alterar modo de operação das saídas após energização - end;E;MM;0/1;"));
    // Here too the position is the digit in the button's caption: 0 is a specific state, 1 the
    // last memorized one.
    rgMODOPESAIAPOENE = Placed(
        new RadioGroupBox(QStringLiteral(" Modo "),
                          {QStringLiteral("Estado específico"), QStringLiteral("Último estado memorizado")}, 2, 0, ts6),
        "rgMODOPESAIAPOENE", 384, 33, 369, 41);
    btnLERESTINISAIAPOENE = Button(
        ts6, "btnLERESTINISAIAPOENE", 8, 76, 745, 25,
        QStringLiteral("Ler estado de inicialização das saídas após energização - end;L;EI;"));
    btnALTESTINISAIAPOENE = Button(
        ts6, "btnALTESTINISAIAPOENE", 8, 108, 745, 25,
        QStringLiteral(
            "Alterar estado de inicialização das saídas após energização - end;E;EI;0...00000000/1...11111111;"));
    // The columns stand closer together than on the outputs page because this page is narrower:
    // the last one ends at 668 + 85 = 753, in line with the buttons of 8 + 745 = 753.
    rgSAI = OutputSelectors(ts6, "rgSAI", 136, {8, 102, 197, 291, 385, 479, 574, 668});
    pgc2->setCurrentIndex(0);

    connect(btnLERESTMENNAOSOL, &QPushButton::clicked, this, &TForm1::btnLERESTMENNAOSOLClick);
    connect(btnALTESTMENNAOSOL, &QPushButton::clicked, this, &TForm1::btnALTESTMENNAOSOLClick);
    connect(btnLERESTMEMSAI, &QPushButton::clicked, this, &TForm1::btnLERESTMEMSAIClick);
    connect(btnALTMODOPESAIAPOENE, &QPushButton::clicked, this, &TForm1::btnALTMODOPESAIAPOENEClick);
    connect(btnLERESTINISAIAPOENE, &QPushButton::clicked, this, &TForm1::btnLERESTINISAIAPOENEClick);
    connect(btnALTESTINISAIAPOENE, &QPushButton::clicked, this, &TForm1::btnALTESTINISAIAPOENEClick);
}

void TForm1::BuildLogPanel() {
    pnl5 = Panel(this, "pnl5", 473, 110);
    mmo1 = Placed(new LogView(log_, pnl5), "mmo1", 1, 1, 782, 108);
    mmo1->setAccessibleName(QStringLiteral("Registro de tráfego"));
    connect(mmo1, &LogView::DoubleClicked, this, &TForm1::mmo1DblClick);
    btn4 = Button(pnl5, "btn4", 675, 71, 75, 25, QStringLiteral("Limpar"));
    btn4->raise();
    connect(btn4, &QPushButton::clicked, this, &TForm1::btn4Click);
    logMenu_ = std::make_unique<LogMenu>(log_, mmo1, this);
    // In the log's menu, a group of its own before the log's entries.
    actReconectar = new QAction(QStringLiteral("Reconectar automaticamente"), mmo1);
    actReconectar->setObjectName(QStringLiteral("actReconectar"));
    actReconectar->setCheckable(true);
    connect(actReconectar, &QAction::triggered, this, &TForm1::actReconectarClick);
    actAguardar = new QAction(QStringLiteral("Aguardar conex\u00e3o da placa\u2026"), mmo1);
    actAguardar->setObjectName(QStringLiteral("actAguardar"));
    connect(actAguardar, &QAction::triggered, this, &TForm1::actAguardarClick);
    auto* separator = new QAction(mmo1);
    separator->setSeparator(true);
    QAction* first = mmo1->actions().value(0);
    mmo1->insertActions(first, {actReconectar, actAguardar, separator});
    reconnectTimer_.setSingleShot(true);
    connect(&reconnectTimer_, &QTimer::timeout, this, &TForm1::tmrReconectarTimer);
    // Up and Down in "Comando" walk through the lines sent, in the address
    // field through the boards of the last connections.
    edtCOMANDO->installEventFilter(this);
    medt1->installEventFilter(this);
    recent_ = LoadRecentBoards();
}

void TForm1::BuildStatusBar() {
    stat1 = Placed(new QStatusBar(this), "stat1", 0, 583, 784, 19);
    stat1->setSizeGripEnabled(false);
    for (int width : {320, 50}) {
        auto* part = new QLabel(stat1);
        part->setFixedWidth(width);
        part->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        stat1->addWidget(part);
        if (!stat1State) stat1State = part;
    }
    stat1State->setObjectName(QStringLiteral("stat1Estado"));
    stat1State->setTextFormat(Qt::PlainText);
    ShowState(status::Disconnected());
}

// One chain covers the whole window, hidden pages included, since Qt skips controls that are
// hidden or disabled when Tab is pressed. The order is not the visual one: "Enviar" comes before
// the command field, and btnDESREL after the pulse units. A group stands for its buttons, so medt2
// leads to 1E1S, 2E2S, 4E4S, 8E8S and then chkADDCRLF. A new control has to be entered here to get
// a defined place.
void TForm1::SetTabOrders() {
    ChainTabOrder({btn1,
                   btn2,
                   medt1,
                   medt2,
                   rgMODPLA,
                   chkADDCRLF,
                   btnENVIAR,
                   edtCOMANDO,
                   edtSUBMAC,
                   chkADDSUBMAC,
                   pgc1,
                   btnLIGREL,
                   btnINVREL,
                   btnTEMREL,
                   seDURTEM,
                   rgUNITEMTEM,
                   btnPULREL,
                   seDURPUL,
                   rgUNITEMPUL,
                   btnDESREL,
                   seINTPUL,
                   seREPPUL,
                   seNUMSAI,
                   btn5,
                   rg[0],
                   rg[1],
                   rg[2],
                   rg[3],
                   rg[4],
                   rg[5],
                   rg[6],
                   rg[7],
                   seNUMENT,
                   btnLERESTENT,
                   btnLERTODENT,
                   btn3,
                   pgc2,
                   btnLERESTMENNAOSOL,
                   btnALTESTMENNAOSOL,
                   rgMENNAOSOL,
                   btnLERESTMEMSAI,
                   btnALTMODOPESAIAPOENE,
                   rgMODOPESAIAPOENE,
                   btnLERESTINISAIAPOENE,
                   rgSAI[0],
                   rgSAI[1],
                   btnALTESTINISAIAPOENE,
                   rgSAI[2],
                   rgSAI[3],
                   rgSAI[4],
                   rgSAI[5],
                   rgSAI[6],
                   rgSAI[7],
                   mmo1,
                   btn4});
}

void TForm1::BindClient() {
    clntsckt1.SetHost("192.168.1.254");  // never used: every open sets both first
    clntsckt1.SetPort(5000);
    clntsckt1.onLookup = [this] { clntsckt1Lookup(); };
    clntsckt1.onConnecting = [this] { clntsckt1Connecting(); };
    clntsckt1.onConnect = [this] { clntsckt1Connect(); };
    clntsckt1.onDisconnect = [this] { clntsckt1Disconnect(); };
    clntsckt1.onWrite = [this] { clntsckt1Write(); };
    clntsckt1.onRead = [this] { clntsckt1Read(); };
    clntsckt1.onError = [this](ErrorEvent kind, int& code) { clntsckt1Error(kind, code); };
    srvsckt1.busy = [this] { return clntsckt1.CurrentPhase() != Phase::Closed; };
    srvsckt1.onAccept = [this](system::StreamSocket& connection, system::Endpoint peer) {
        srvsckt1Accept(connection, peer);
    };
    srvsckt1.onRefused = [this](system::Endpoint peer) { srvsckt1Refused(peer); };
    clntsckt1.onFailure = [this](const SocketError& failure) {
        if (sequenceWindow_) sequenceWindow_->ConnectionLost();
        ConnectionFailed(failure);
    };
}

}  // namespace orvalis::manager
