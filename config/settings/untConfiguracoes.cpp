#include "settings/untConfiguracoes.h"

#include <exception>

#include <QFrame>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "protocol/Codec.h"
#include "program/ConfigErrorBox.h"
#include "program/ConfigQuestion.h"
#include "protocol/WriteCheck.h"
#include "settings/ControlTable.h"
#include "settings/ListCombo.h"
#include "settings/MaskedEdit.h"
#include "protocol/AddressSearch.h"
#include "protocol/ReplyOrigin.h"
#include "protocol/UdpEndpoints.h"
#include "app/ScreenFit.h"
#include "qtcore/QStringCodePage.h"

namespace orvalis::config {

namespace {

// For texts the user sees: they hold accented letters as UTF-8, and read as Latin-1 a "ç" would
// come out as two characters. Object names are plain ASCII, so fromLatin1 does for them.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A masked edit with the control's mask; a list box with its entries and
// the entry selected at creation (ControlTable.h holds them).
MaskedEdit* NewMasked(Control control, QWidget* page) { return new MaskedEdit(DefinitionOf(control).mask, page); }
ListCombo* NewList(Control control, QWidget* page) {
    auto* box = new ListCombo(DefinitionOf(control).entries, page);
    // This happens while the dialog is being built, before its constructor connects Change, so the
    // initial selection does not reach cbbOpeModChange.
    box->SetItemIndex(DefinitionOf(control).initialIndex);
    return box;
}

QLabel* MakeLabel(QWidget* page, const char* name, const char* caption, int x, int y, int width) {
    auto* label = new QLabel(Utf8(caption), page);
    label->setObjectName(QString::fromLatin1(name));
    // By default a QLabel guesses whether its text is rich text; this shows the caption literally.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(x, y, width, 15);
    return label;
}

// The template parameter hides the Control enum inside this function. Returning the pointer with
// its own type lets the caller assign a MaskedEdit, ListCombo or QLineEdit straight to its member.
template <typename Control>
Control* Place(Control* control, const char* name, int x, int y, int width) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(x, y, width, 21);
    return control;
}

QPushButton* MakeButton(QWidget* bar, const char* name, const char* caption, const char* hint, int x) {
    auto* button = new QPushButton(Utf8(caption), bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, 9, 60, 25);
    button->setToolTip(Utf8(hint));
    button->setAccessibleName(button->text());
    // Enter in a field must not start an action.
    button->setAutoDefault(false);
    return button;
}

// Each control of a page is known to screen readers and UI automation by the
// text of the label that stands 15 px above it, at the same left edge (never
// by its value); the label is its buddy, so it also labels it. A list box's
// editor carries the name too.
void NameAfterLabels(QWidget* page) {
    const auto labels = page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Direct children only: a widget inside a control has coordinates relative to that control, so
    // comparing them with a label's position would mean nothing.
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(control)) continue;
        for (QLabel* label : labels) {
            // For row 1 on the left, the label at (10, 45) names the control at (10, 60). The
            // match is exact, so moving a control by one pixel without its label leaves it without
            // a name or buddy.
            if (label->x() != control->x() || label->y() + 15 != control->y()) continue;
            control->setAccessibleName(label->text());
            label->setBuddy(control);
            if (auto* list = qobject_cast<ListCombo*>(control)) list->lineEdit()->setAccessibleName(label->text());
        }
    }
}

// Columns and rows of the pages.
constexpr int kLeft = 10, kRight = 240, kSerial = 250, kWidth = 200;
// Rows are 40 px apart. In row 0 the label covers y 5 to 19, the 21 px high control starts at 20,
// and the next label stands at 45. The difference of 15 between the two functions is the one
// NameAfterLabels looks for.
constexpr int LabelY(int row) { return 5 + 40 * row; }
constexpr int ControlY(int row) { return 20 + 40 * row; }

}  // namespace

// The order of the steps matters: the Build methods create the widgets that naming, Bind, the
// focus order and the connections then use. The Qt parent tree owns the widgets, so the destructor
// has nothing to delete.
TfrmConfiguracoes::TfrmConfiguracoes(DeviceState& state, BroadcastSender& sender, QWidget* parent)
    : QDialog(parent), state_(state), sender_(sender) {
    setObjectName(QStringLiteral("frmConfiguracoes"));
    setWindowTitle(Utf8("Configurações"));
    // CustomizeWindowHint turns off the default title bar buttons, leaving those listed: the
    // window can be minimised and closed but has no maximise button, in keeping with its fixed
    // size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The height is that of pnl1 (401) plus pnl2 below it (41); changing one means changing the
    // others.
    setFixedSize(464, 442);

    pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setGeometry(0, 0, 464, 401);
    pgc1 = new QTabWidget(pnl1);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    pgc1->setGeometry(1, 1, 462, 399);
    pgc1->tabBar()->setAccessibleName(QStringLiteral("Páginas"));
    // Created without a parent, because addTab takes the page over and reparents it into the tab
    // widget.
    tsInterface = new QWidget;
    tsInterface->setObjectName(QStringLiteral("tsInterface"));
    pgc1->addTab(tsInterface, QStringLiteral("Ethernet"));
    tsOutros = new QWidget;
    tsOutros->setObjectName(QStringLiteral("tsOutros"));
    pgc1->addTab(tsOutros, QStringLiteral("Outros"));
    pnl2 = new QFrame(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    pnl2->setGeometry(0, 401, 464, 41);

    BuildEthernetPage();
    BuildOutrosPage();
    BuildButtonBar();
    // Runs after the pages are built, since it goes by the final positions of labels and controls.
    NameAfterLabels(tsInterface);
    NameAfterLabels(tsOutros);
    Bind();

    // Focus order: the page control and its pages, then the bar.
    QWidget* order[] = {pgc1,         medtMACAdd, cbbDHCP,      cbbOpeMod,        medtConTim,
                        medtLocIPAdd, medtLocPor, medtGatIPAdd, medtSubNetMas,    medtRemIPAdd,
                        medtRemPor,   medtFirVer, medtHarID,    medtSerialNumber, medtDate,
                        cbbSerBauRat, cbbSerPar,  cbbSerDatBit, medtSerIntChaDel, btnOk,
                        btnDefault,   btnReset,   btnCancelar};
    // Each call puts one widget right after its predecessor, so the pairs must run from front to
    // back; 23 widgets make 22 calls. Disabled and hidden ones are in the chain too: Qt passes
    // over them when tabbing, and a field enabled later already has its place.
    for (std::size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

    connect(cbbOpeMod, &ListCombo::Change, this, &TfrmConfiguracoes::cbbOpeModChange);
    connect(btnOk, &QPushButton::clicked, this, &TfrmConfiguracoes::btnOkClick);
    connect(btnReset, &QPushButton::clicked, this, &TfrmConfiguracoes::btnResetClick);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmConfiguracoes::btnDefaultClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmConfiguracoes::btnCancelarClick);
}

TfrmConfiguracoes::~TfrmConfiguracoes() = default;

void TfrmConfiguracoes::BuildEthernetPage() {
    QWidget* p = tsInterface;
    lblMACAdd = MakeLabel(p, "lblMACAdd", "Endereço MAC", kLeft, LabelY(0), kWidth);
    medtMACAdd = Place(NewMasked(Control::MACAdd, p), "medtMACAdd", kLeft, ControlY(0), kWidth);
    lblDHCP = MakeLabel(p, "lblDHCP", "DHCP", kLeft, LabelY(1), kWidth);
    cbbDHCP = Place(NewList(Control::DHCP, p), "cbbDHCP", kLeft, ControlY(1), kWidth);
    lblOpeMod = MakeLabel(p, "lblOpeMod", "Modo de operação", kLeft, LabelY(2), kWidth);
    cbbOpeMod = Place(NewList(Control::OpeMod, p), "cbbOpeMod", kLeft, ControlY(2), kWidth);
    lblConTim = MakeLabel(p, "lblConTim", "Tempo de inatividade (min)", kLeft, LabelY(3), kWidth);
    medtConTim = Place(NewMasked(Control::ConTim, p), "medtConTim", kLeft, ControlY(3), kWidth);

    lblLocIPAdd = MakeLabel(p, "lblLocIPAdd", "IP local", kRight, LabelY(0), kWidth);
    medtLocIPAdd = Place(NewMasked(Control::LocIPAdd, p), "medtLocIPAdd", kRight, ControlY(0), kWidth);
    lblLocPor = MakeLabel(p, "lblLocPor", "Porta local", kRight, LabelY(1), kWidth);
    medtLocPor = Place(NewMasked(Control::LocPor, p), "medtLocPor", kRight, ControlY(1), kWidth);
    lbl5GatIPAdd = MakeLabel(p, "lbl5GatIPAdd", "IP do Gateway", kRight, LabelY(2), kWidth);
    medtGatIPAdd = Place(NewMasked(Control::GatIPAdd, p), "medtGatIPAdd", kRight, ControlY(2), kWidth);
    lblSubNetMas = MakeLabel(p, "lblSubNetMas", "Máscara de sub-rede", kRight, LabelY(3), kWidth);
    medtSubNetMas = Place(NewMasked(Control::SubNetMas, p), "medtSubNetMas", kRight, ControlY(3), kWidth);
    lblRemIPAdd = MakeLabel(p, "lblRemIPAdd", "IP remoto", kRight, LabelY(4), kWidth);
    medtRemIPAdd = Place(NewMasked(Control::RemIPAdd, p), "medtRemIPAdd", kRight, ControlY(4), kWidth);
    lblRemPor = MakeLabel(p, "lblRemPor", "Porta remota", kRight, LabelY(5), kWidth);
    medtRemPor = Place(NewMasked(Control::RemPor, p), "medtRemPor", kRight, ControlY(5), kWidth);

    // Labels are disabled together with their fields so that both look grey. The two remote labels
    // have Control keys of their own in Bind, which lets SetEnabled switch them along with their
    // fields.
    for (QWidget* w :
         {static_cast<QWidget*>(lblMACAdd), static_cast<QWidget*>(medtMACAdd), static_cast<QWidget*>(lblRemIPAdd),
          static_cast<QWidget*>(medtRemIPAdd), static_cast<QWidget*>(lblRemPor), static_cast<QWidget*>(medtRemPor)})
        w->setEnabled(false);
}

// The four fields on the left are plain QLineEdits without a mask, so SetText and Text handle them
// in their Windows-1252 branch.
void TfrmConfiguracoes::BuildOutrosPage() {
    QWidget* p = tsOutros;
    lblHarID = MakeLabel(p, "lblHarID", "Código da placa", kLeft, LabelY(0), kWidth);
    medtHarID = Place(new QLineEdit(p), "medtHarID", kLeft, ControlY(0), kWidth);
    lblSerialNumber = MakeLabel(p, "lblSerialNumber", "Número de série", kLeft, LabelY(1), kWidth);
    medtSerialNumber = Place(new QLineEdit(p), "medtSerialNumber", kLeft, ControlY(1), kWidth);
    lblDate = MakeLabel(p, "lblDate", "Data de fabricação", kLeft, LabelY(2), kWidth);
    medtDate = Place(new QLineEdit(p), "medtDate", kLeft, ControlY(2), kWidth);
    lblFirver = MakeLabel(p, "lblFirver", "Versão firmware", kLeft, LabelY(3), kWidth);
    medtFirVer = Place(new QLineEdit(p), "medtFirVer", kLeft, ControlY(3), kWidth);
    // Disabled from the start: the values can be read here but not typed over.
    for (QWidget* w :
         {static_cast<QWidget*>(lblHarID), static_cast<QWidget*>(medtHarID), static_cast<QWidget*>(lblSerialNumber),
          static_cast<QWidget*>(medtSerialNumber), static_cast<QWidget*>(lblDate), static_cast<QWidget*>(medtDate),
          static_cast<QWidget*>(lblFirver), static_cast<QWidget*>(medtFirVer)})
        w->setEnabled(false);

    // Serial settings: never shown, but loaded and stored like the others.
    lbl1 = MakeLabel(p, "lbl1", "Baud-rate", kSerial, LabelY(0), 199);
    cbbSerBauRat = Place(NewList(Control::SerBauRat, p), "cbbSerBauRat", kSerial, ControlY(0), 199);
    lbl2 = MakeLabel(p, "lbl2", "Paridade", kSerial, LabelY(1), 199);
    cbbSerPar = Place(NewList(Control::SerPar, p), "cbbSerPar", kSerial, ControlY(1), 199);
    lblSerDatBit = MakeLabel(p, "lblSerDatBit", "Data-bit", kSerial, LabelY(2), 199);
    cbbSerDatBit = Place(NewList(Control::SerDatBit, p), "cbbSerDatBit", kSerial, ControlY(2), 199);
    lblSerIntChaDel = MakeLabel(p, "lblSerIntChaDel", "Tempo entre caracteres (ms)", kSerial, LabelY(3), 199);
    medtSerIntChaDel = Place(NewMasked(Control::SerIntChaDel, p), "medtSerIntChaDel", kSerial, ControlY(3), 195);
    // The explicit hide is needed: a child that was merely never shown would appear together with
    // its page, while one hidden by call stays hidden.
    for (QWidget* w :
         {static_cast<QWidget*>(lbl1), static_cast<QWidget*>(cbbSerBauRat), static_cast<QWidget*>(lbl2),
          static_cast<QWidget*>(cbbSerPar), static_cast<QWidget*>(lblSerDatBit), static_cast<QWidget*>(cbbSerDatBit),
          static_cast<QWidget*>(lblSerIntChaDel), static_cast<QWidget*>(medtSerIntChaDel)})
        w->setVisible(false);
}

void TfrmConfiguracoes::BuildButtonBar() {
    btnDefault = MakeButton(pnl2, "btnDefault", "Padrão", "Voltar os parâmetros ao padrão de fábrica", 10);
    btnReset = MakeButton(pnl2, "btnReset", "Re-iniciar", "Re-inicializar o equipamento", 75);
    btnOk = MakeButton(pnl2, "btnOk", "Enviar", "Enviar parâmetros para o equipamento", 331);
    btnCancelar = MakeButton(pnl2, "btnCancelar", "Fechar", "Fechar a janela", 394);
    lblSomenteLeitura = new QLabel(pnl2);
    lblSomenteLeitura->setObjectName("lblSomenteLeitura");
    lblSomenteLeitura->setGeometry(140, 4, 186, 36);
    lblSomenteLeitura->setWordWrap(true);
    lblSomenteLeitura->setVisible(false);
}

// Fills the table that the ConfigControls overrides index by key. A key left out keeps a null
// pointer, which those overrides would dereference. The array is sized by Control::LblRemPor, so
// that must stay the last key: one placed after it would index past the end.
void TfrmConfiguracoes::Bind() {
    const auto at = [this](Control c) -> QWidget*& { return bound_[static_cast<std::size_t>(c)]; };
    at(Control::MACAdd) = medtMACAdd;
    at(Control::SerialNumber) = medtSerialNumber;
    at(Control::Date) = medtDate;
    at(Control::HarID) = medtHarID;
    at(Control::FirVer) = medtFirVer;
    at(Control::DHCP) = cbbDHCP;
    at(Control::LocIPAdd) = medtLocIPAdd;
    at(Control::LocPor) = medtLocPor;
    at(Control::GatIPAdd) = medtGatIPAdd;
    at(Control::SubNetMas) = medtSubNetMas;
    at(Control::ConTim) = medtConTim;
    at(Control::OpeMod) = cbbOpeMod;
    at(Control::RemIPAdd) = medtRemIPAdd;
    at(Control::RemPor) = medtRemPor;
    at(Control::SerBauRat) = cbbSerBauRat;
    at(Control::SerPar) = cbbSerPar;
    at(Control::SerDatBit) = cbbSerDatBit;
    at(Control::SerIntChaDel) = medtSerIntChaDel;
    at(Control::LblRemIPAdd) = lblRemIPAdd;
    at(Control::LblRemPor) = lblRemPor;
}

// --- Operations ---------------------------------------------------------------

void TfrmConfiguracoes::Abrir() {
    // An open dialog is not loaded again, so what the user has typed stays. A minimised window
    // does not count as hidden and comes this way too; raise alone would not restore it, hence
    // showNormal.
    if (!isHidden()) {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
        return;
    }
    // Loads before showing, so the window does not appear with the previous contents first.
    FormShow();
    // Kept in a local because the answer is needed both before and after show, and placed_ is set
    // only at the end.
    const bool first = !placed_;
    if (first) Centre();  // before showing, so that it does not jump ...
    show();
    if (first)
        Centre();  // ... and again now that the frame is known
    else
        app::PlaceOnScreen(this, pos());  // where it was last, if that is on the screen
    placed_ = true;
    raise();
    activateWindow();
}

void TfrmConfiguracoes::Centre() {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    app::PlaceOnScreen(this, app::CentredIn(screen->availableGeometry(), frameGeometry().size()));
}

// These members forward to free functions of the same name. Without config:: the lookup would stop
// at the member, whose parameters do not fit. Passing *this as ConfigControls works only from
// inside the class, as the base is private.
void TfrmConfiguracoes::CarregarParametros() { config::CarregarParametros(state_, *this); }
void TfrmConfiguracoes::AplicarModoOperacao(std::int32_t mode) { config::AplicarModoOperacao(*this, mode); }
void TfrmConfiguracoes::GravarParametros() { config::GravarParametros(state_, *this); }
void TfrmConfiguracoes::GravarMAC() { config::GravarMAC(state_, *this); }
void TfrmConfiguracoes::Fechar() { hide(); }

// --- Handlers -----------------------------------------------------------------

void TfrmConfiguracoes::FormShow() {
    // A console without a discovery answer has no record to write to.
    const bool readOnly = state_.EquipamentoAtual >= 1 && state_.Origins[state_.EquipamentoAtual].consoleOnly;
    for (QPushButton* b : {btnOk, btnReset, btnDefault}) b->setEnabled(!readOnly);
    lblSomenteLeitura->setText(readOnly ? QStringLiteral("Somente leitura: só o console TCP respondeu.") : QString());
    lblSomenteLeitura->setVisible(readOnly);
    try {
        CarregarParametros();
    } catch (const std::exception& e) {
        ShowErrorBox(this, e.what());
    }
}

// The position of the entry in the list is itself the mode number, so reordering the entries would
// change what they select.
void TfrmConfiguracoes::cbbOpeModChange() { AplicarModoOperacao(cbbOpeMod->ItemIndex()); }

void TfrmConfiguracoes::btnOkClick() {
    try {
        Tparametros& slot = state_.Equipamentos[state_.EquipamentoAtual];
        const Tparametros before = slot;
        GravarParametros();
        if (Checked()) {
            // A board found by address lies behind a router: the adapter's
            // subnet is not its own.
            const ReplyOrigin& origin = state_.Origins[state_.EquipamentoAtual];
            const std::vector<std::string> findings = WriteFindings(
                slot, origin.byAddress != 0 ? std::nullopt : origin.adapter);
            if (!findings.empty()) {
                QString text;
                for (const std::string& f : findings) text += QString::fromStdString(f) + '\n';
                if (!AskYesNo(this, text + QStringLiteral("\nEnviar assim mesmo?"))) {
                    slot = before;  // back to the dialog: nothing sent, nothing stored
                    return;
                }
            }
        }
        // On the adapter the board answered on, when it is known.
        SendToBoard(sender_, AsBytes(CodificarParametros(slot)), state_.Origins[state_.EquipamentoAtual]);
        Report({SentToBoard::Kind::Settings, slot.MACAdd, slot});
        Fechar();
    } catch (const std::exception& e) {
        ShowErrorBox(this, e.what());
    }
}

void TfrmConfiguracoes::btnResetClick() {
    try {
        SendOrder(kCommandReset);
    } catch (const std::exception& e) {
        ShowErrorBox(this, e.what());
    }
}

void TfrmConfiguracoes::btnDefaultClick() {
    try {
        SendOrder(kCommandDefault);
    } catch (const std::exception& e) {
        ShowErrorBox(this, e.what());
    }
}

void TfrmConfiguracoes::SendOrder(std::string_view command) {
    GravarMAC();
    const std::string& mac = state_.Equipamentos[state_.EquipamentoAtual].MACAdd;
    SendToBoard(sender_, AsBytes(MontarComando(command, mac)), state_.Origins[state_.EquipamentoAtual]);
    Report({command == kCommandReset ? SentToBoard::Kind::Restart : SentToBoard::Kind::Factory, mac, {}});
    Fechar();
}

void TfrmConfiguracoes::btnCancelarClick() { Fechar(); }

void TfrmConfiguracoes::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handler would reject the dialog on this key and so hide it. Accepting the
    // event also keeps it from travelling on to the parent widget. Other keys get the usual
    // treatment.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- The controls as the load and the store see them ----------------------------

void TfrmConfiguracoes::ShowEthernetPage() { pgc1->setCurrentIndex(0); }

// The control must be a text field: whatever is not a MaskedEdit is cast to QLineEdit unchecked,
// which for a list box or label key is undefined behaviour. Plain fields have their bytes decoded
// from Windows-1252; masked ones receive the string as it is.
void TfrmConfiguracoes::SetText(Control control, const std::string& text) {
    QWidget* w = bound_[static_cast<std::size_t>(control)];
    if (auto* masked = qobject_cast<MaskedEdit*>(w))
        masked->SetText(text);
    else
        static_cast<QLineEdit*>(w)->setText(app::FromWindows1252(text));
}

// The counterpart of SetText, with the same precondition; plain fields are encoded back to
// Windows-1252, so the record keeps single-byte text.
std::string TfrmConfiguracoes::Text(Control control) const {
    QWidget* w = bound_[static_cast<std::size_t>(control)];
    if (auto* masked = qobject_cast<MaskedEdit*>(w)) return masked->Text();
    return app::ToWindows1252(static_cast<QLineEdit*>(w)->text());
}

// Valid only for the keys Bind ties to a ListCombo: DHCP, OpeMod, SerBauRat, SerPar and SerDatBit.
// The cast is unchecked, here and in ItemIndex.
void TfrmConfiguracoes::SetItemIndex(Control control, int index) {
    static_cast<ListCombo*>(bound_[static_cast<std::size_t>(control)])->SetItemIndex(index);
}

int TfrmConfiguracoes::ItemIndex(Control control) const {
    return static_cast<ListCombo*>(bound_[static_cast<std::size_t>(control)])->ItemIndex();
}

// Needs no cast, so it works for every bound key, the two labels included.
void TfrmConfiguracoes::SetEnabled(Control control, bool enabled) {
    bound_[static_cast<std::size_t>(control)]->setEnabled(enabled);
}

}  // namespace orvalis::config
