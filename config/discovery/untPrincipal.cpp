/*
 * Runs the main window: it ties the discovery cycle, the sending and listening sockets and the
 * searches by address to the device table and the status bar. A datagram goes from listener_
 * through IdUDPServer1UDPRead into cycle_, and slots it adds to state_ are then named and matched
 * to a search. Table rows count from 0 and slots from 1, so row r stands for slot r + 1, and both
 * must be appended in step. The status text is rebuilt from the current state by UpdateStatus,
 * where cycleClosed_ and the listener's state decide between progress and result.
 */
#include "discovery/untPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "program/ConfigErrorBox.h"
#include "discovery/AddressSearchActions.h"
#include "discovery/ConsoleLaunch.h"
#include "discovery/DeviceListActions.h"
#include "discovery/StatusText.h"
#include "protocol/Codec.h"
#include "protocol/WireTrace.h"
#include "protocol/WriteCheck.h"
#include "system/PortHolder.h"
#include "text/Windows1252.h"
#include "app/ScreenFit.h"
#include "qtcore/QStringCodePage.h"
#include "discovery/untAguarde.h"
#include "text/Ipv4Text.h"

namespace orvalis::config {

namespace {
constexpr int kStatusBarHeight = 19;
}

// The callbacks and *this are handed over before any widget exists. The sockets are opened no
// earlier than FormShow, so an answer finds the table and the status bar already built.
TfrmPrincipal::TfrmPrincipal(DeviceState& state, EndpointAddresses addresses)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state),
      sender_(addresses.broadcastHost, addresses.boardPort),
      listener_(
          this, [this](const std::string& d, const Arrival& a) { IdUDPServer1UDPRead(d, a); }, addresses.replyPort),
      cycle_(
          state, Timer1, Timer2, Timer3, *this, [this](std::string_view d) { sender_.Send(d); },
          [this](const std::string& message) { ShowErrorBox(this, message); }) {
    BuildWindow();
    // An interval of 0 means the next turn of the event loop; single shot makes each start give
    // one update.
    statusPending_.setSingleShot(true);
    statusPending_.setInterval(0);
    connect(&statusPending_, &QTimer::timeout, this, [this] { UpdateStatus(); });
}

TfrmPrincipal::~TfrmPrincipal() {
    // The listener may still run a delivery while it closes; close it while
    // the cycle and the list it fills are still there.
    FormClose();
}

void TfrmPrincipal::BuildWindow() {
    setObjectName("frmPrincipal");
    setWindowTitle(QStringLiteral("Orvalis Line, Ethernet Config - Versão 1.0.0.0"));

    auto* arquivo = menuBar()->addMenu(QStringLiteral("Arquivo"));
    arquivo->setObjectName("Arquivo1");
    Sair1 = arquivo->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName("Sair1");
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });

    // Keys that add no control: F10 opens "Arquivo", F5 runs "Atualizar".
    auto* menuKey = new QAction(this);
    menuKey->setShortcut(Qt::Key_F10);
    connect(menuKey, &QAction::triggered, this, [this, arquivo] { menuBar()->setActiveAction(arquivo->menuAction()); });
    auto* refreshKey = new QAction(this);
    refreshKey->setShortcut(Qt::Key_F5);
    connect(refreshKey, &QAction::triggered, this, [this] { btnAtualizarClick(); });
    // A shortcut works only while its action belongs to a widget, so both are added to the window,
    // as no menu holds them.
    addActions({menuKey, refreshKey});

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar1");
    status->setSizeGripEnabled(false);
    status->setFixedHeight(kStatusBarHeight);
    auto* panel = new QLabel(status);
    panel->setFixedWidth(60);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    status->addWidget(panel);
    StatusText1 = new QLabel(status);
    StatusText1->setObjectName("StatusText1");
    StatusText1->setTextFormat(Qt::PlainText);
    status->addWidget(StatusText1, 1);
    setStatusBar(status);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    auto* panel1Layout = new QVBoxLayout(panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    auto* pages = new QTabWidget(panel1);
    pages->setObjectName("PageControl1");
    pages->tabBar()->setAccessibleName(QStringLiteral("Páginas"));
    // One page: Tab goes between the list and "Atualizar" only.
    pages->setFocusPolicy(Qt::ClickFocus);
    pages->tabBar()->setFocusPolicy(Qt::ClickFocus);
    panel1Layout->addWidget(pages);

    auto* tabSheet1 = new QWidget;
    tabSheet1->setObjectName("TabSheet1");
    pages->addTab(tabSheet1, QStringLiteral("Equipamentos"));
    auto* pageLayout = new QHBoxLayout(tabSheet1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    auto* panel3 = new QWidget(tabSheet1);
    panel3->setObjectName("Panel3");
    auto* listLayout = new QVBoxLayout(panel3);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // The table keeps at least one row: a blank one stands there until the first device takes its
    // place.
    vlstedtrEquipamentos = new QTableWidget(1, 2, panel3);
    vlstedtrEquipamentos->setObjectName("vlstedtrEquipamentos");
    vlstedtrEquipamentos->setAccessibleName(QStringLiteral("Equipamentos"));
    listLayout->addWidget(vlstedtrEquipamentos);

    auto* panel2 = new QWidget(tabSheet1);
    panel2->setObjectName("Panel2");
    panel2->setFixedWidth(86);
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar"), panel2);
    btnAtualizar->setObjectName("btnAtualizar");
    btnAtualizar->setAccessibleName(btnAtualizar->text());
    btnAtualizar->setGeometry(6, 8, 75, 25);
    btnAtualizar->setToolTip(QStringLiteral("Atualizar lista de equipamentos presentes na rede"));
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });

    pageLayout->addWidget(panel3, 1);
    pageLayout->addWidget(panel2);
    setCentralWidget(panel1);

    auto* list = vlstedtrEquipamentos;
    list->setHorizontalHeaderLabels({QStringLiteral("Endereço MAC"), QStringLiteral("Endereço IP")});
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(18);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    list->horizontalHeader()->setStretchLastSection(false);
    list->horizontalHeader()->setSectionsClickable(false);
    list->horizontalHeader()->setHighlightSections(false);
    list->setColumnWidth(0, 264);
    list->setColumnWidth(1, 256);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setWordWrap(false);
    list->setTabKeyNavigation(false);  // Tab leaves the list
    for (int c = 0; c < 2; ++c) list->setItem(0, c, new QTableWidgetItem);
    {
        // The list starts with the blank row current; that is not reported.
        const QSignalBlocker quiet(list);
        list->setCurrentCell(0, 0);
    }
    // row is -1 when there is no current cell. listChanging_ silences the moves that ClearDevices
    // and AppendDevice cause themselves, so that they don't change the chosen slot.
    connect(list, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!listChanging_ && row >= 0) ReportCurrentRow(row);
    });
    // A press on the row that is already current changes no cell and so gives no signal above. Row
    // 0 is current from the start, so without this a click on the first device would not select
    // slot 1.
    connect(list, &QTableWidget::cellPressed, this, [this](int row, int) { ReportCurrentRow(row); });
    // Keys arrive at the table itself but mouse events at its viewports, so the filter has to sit
    // on all three objects.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    list->horizontalHeader()->viewport()->installEventFilter(this);
    // These three are made in this order because the console and address actions both take the
    // menu that ListActions creates. The lambda reads the failures when it is called, so it
    // reports those of that moment.
    ListActions = new DeviceListActions(list, state_, [this] {
        std::vector<std::string> notes;
        for (const auto& f : sender_.Failures()) notes.push_back(FailureText(f.adapter, f.message));
        return notes;
    });
    ConsoleActions = new ConsoleLaunch(list, ListActions->Menu, state_, [this](const QString& text) {
        notice_ = text.toStdString();
        UpdateStatus();
    });

    ByAddress = new AddressSearchActions(this, arquivo, Sair1, ListActions->Menu, vlstedtrEquipamentos, state_,
                                         sender_);
    ByAddress->onStatusChanged = [this] { UpdateStatus(); };
    ByAddress->onFinished = [this](const SearchOutcome& outcome) { AppendConsoles(outcome); };

    // The menu bar lies inside the window, so its height is added to keep the inner area at its
    // full size.
    setFixedSize(kInnerWidth, kInnerHeight + menuBar()->sizeHint().height());
}

// Returning true keeps the event from the watched widget; returning false lets that widget handle
// it as usual.
bool TfrmPrincipal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == vlstedtrEquipamentos && event->type() == QEvent::KeyPress) {
        // Enter on a device row opens it, as a double-click on that row does.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other keys go on to the table, so the arrows still move the current row.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        const int row = vlstedtrEquipamentos->currentRow() + 1;
        // On the blank row TotalEquipamentos is 0, so row 1 fails the test; Enter is still
        // consumed. Reporting the row first makes sure the slot opened is the one shown as
        // current.
        if (row >= 1 && row <= state_.TotalEquipamentos) {
            ReportCurrentRow(row - 1);
            vlstedtrEquipamentosDblClick();
        }
        return true;
    }
    // Opens the slot already chosen, wherever the double click lands, the header included. The
    // event then goes on to the table only when it came from the list's viewport.
    if (event->type() == QEvent::MouseButtonDblClick) {
        vlstedtrEquipamentosDblClick();
        return watched != vlstedtrEquipamentos->viewport();
    }
    if (event->type() == QEvent::MouseButtonPress && watched == vlstedtrEquipamentos->viewport()) {
        // A press below the last row neither moves nor clears the current row.
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!vlstedtrEquipamentos->indexAt(press->position().toPoint()).isValid()) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Table row 0 becomes slot 1. The column is not used, so 0 is passed.
void TfrmPrincipal::ReportCurrentRow(int tableRow) { vlstedtrEquipamentosSelectCell(0, tableRow + 1); }

// ---------------------------------------------------------------- handlers

void TfrmPrincipal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first showing made by the program opens the sockets and starts a search; restoring
    // the window later does neither.
    if (shownBefore_ || event->spontaneous()) return;
    shownBefore_ = true;
    FormShow();
    app::ScrollWhenTooBig(this);
    if (const QScreen* s = screen())
        app::PlaceOnScreen(this, app::CentredIn(QRect(QPoint(0, 0), s->geometry().size()), frameGeometry().size()));
}

void TfrmPrincipal::closeEvent(QCloseEvent* event) {
    // The sockets are closed before Closed is emitted, as the program quits on that signal. The
    // destructor calls FormClose again.
    FormClose();
    QMainWindow::closeEvent(event);
    emit Closed();
}

void TfrmPrincipal::FormShow() {
    try {
        if (!sender_.IsActive()) {
            sender_.Open();
            // The error text becomes an exception so that one handler shows the box and the cycle
            // and book search are skipped. The sender stays open, which is what lets StartCycle
            // try the listener again later.
            if (const std::string error = OpenListener(); !error.empty()) throw SocketError(error);
        }
        cycle_.Start();
        ByAddress->SearchBook();
    } catch (const std::exception& e) {
        ShowErrorBox(this, e.what());
    }
}

// Gives an empty text on success and the system's message on a SocketError. Other exceptions pass
// through to the caller.
std::string TfrmPrincipal::OpenListener() {
    try {
        listener_.Open();
        portHolder_.clear();
        return {};
    } catch (const SocketError& e) {
        // The holder is looked up at the moment of failure and shown in the status at once; a
        // later successful opening clears it.
        portHolder_ = system::UdpPortHolder(listener_.Port());
        UpdateStatus();
        return e.what();
    }
}

void TfrmPrincipal::UpdateStatus() {
    // While a cycle runs with the port open the text is empty; a burst of
    // answers then costs nothing here.
    if (listener_.IsActive() && !cycleClosed_) {
        // A cycle under way says nothing but the window's own note and a
        // search by address's progress.
        StatusFacts quiet;
        quiet.notice = notice_;
        quiet.cycleClosed = false;
        // Only a running search is told here; the sum of a finished one waits until the cycle has
        // closed.
        quiet.byAddress = ByAddress->Running() ? ByAddress->StatusPart() : "";
        // The tooltip holds the last whole text, while the bar may hold a shortened one. Comparing
        // with the tooltip avoids measuring and setting the same text again.
        if (QString::fromStdString(StatusText(quiet)) != StatusText1->toolTip()) ShowStatus(quiet);
        return;
    }
    StatusFacts facts;
    facts.listening = listener_.IsActive();
    facts.portHolder = portHolder_;
    facts.replyPort = listener_.Port();
    facts.cycleClosed = cycleClosed_;
    // Replies and filled slots are passed separately, because the count of replies can go beyond
    // what the list holds.
    facts.answered = cycle_.Answered();
    facts.listed = state_.TotalEquipamentos;
    std::vector<std::pair<std::string, std::string>> boards;
    for (int slot = 1; slot <= state_.TotalEquipamentos; ++slot)
        boards.emplace_back(state_.Equipamentos[slot].MACAdd, state_.Equipamentos[slot].LocIPAdd);
    facts.ipConflicts = CountIpConflicts(boards);
    for (const auto& f : sender_.Failures()) facts.failedAdapters.push_back(FailureText(f.adapter, f.message));
#ifdef Q_OS_WIN
    facts.windows = true;
#endif
    facts.writeCheck = WriteCheckText();
    facts.notice = notice_;
    facts.byAddress = ByAddress->StatusPart();
    if (QString::fromStdString(StatusText(facts)) != StatusText1->toolTip()) ShowStatus(facts);
}

void TfrmPrincipal::ShowStatus(const StatusFacts& facts) {
    // Kept so that resizeEvent can fit the same facts to a new width without gathering them again.
    statusFacts_ = facts;
    const QFontMetrics metrics(StatusText1->font());
    const int room = StatusText1->contentsRect().width();
    StatusText1->setText(QString::fromStdString(FittedStatusText(facts, [&](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text)) <= room;
    })));
    // The parts the bar shows shortened are read whole in the tooltip, and
    // by a screen reader in the accessible name.
    const QString whole = QString::fromStdString(StatusText(facts));
    StatusText1->setToolTip(whole);
    StatusText1->setAccessibleName(whole);
    statusBar()->setAccessibleName(whole);
}

void TfrmPrincipal::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The bar's width at the screen's scale, once there is a text to fit.
    if (StatusText1 && !StatusText1->toolTip().isEmpty()) ShowStatus(statusFacts_);
}

void TfrmPrincipal::ConfirmWrite(const SentToBoard& sent) {
    confirming_ = sent;
    // Stopped first because the timer ignores an interval it already has and an enable while
    // enabled. A second write of the same kind made 1 second after the first would otherwise be
    // checked 1 second too early.
    confirmTimer_.SetEnabled(false);
    confirmTimer_.SetInterval(sent.kind == SentToBoard::Kind::Restart ? kRestartAnswerMs : kWriteAnswerMs);
    // The timer repeats, so the handler turns it off before anything else; that also lets
    // WriteCheckText speak. It calls StartCycle and not btnAtualizarClick, which would forget the
    // write being checked. The address is captured by value, so the handler does not depend on
    // confirming_.
    confirmTimer_.OnTimer = [this, address = sent.byAddress] {
        confirmTimer_.SetEnabled(false);
        StartCycle();
        // A board found by address is asked there again.
        if (address != 0) ByAddress->Search({AddressRange{address, address}});
    };
    confirmTimer_.SetEnabled(true);
}

// Judges the last write by the boards now listed, and gives the whole sentence followed by a short
// one. The result is empty when there is no write to check or its wait is still running.
std::vector<std::string> TfrmPrincipal::WriteCheckText() const {
    if (!confirming_ || confirmTimer_.Enabled()) return {};
    const SentToBoard& sent = *confirming_;
    const bool settings = sent.kind == SentToBoard::Kind::Settings;
    // The board's MAC address and values as its answers carry them.
    const Tparametros reported = settings ? AsReported(CodificarParametros(sent.written)) : Tparametros{};
    const std::string mac = settings ? reported.MACAdd : sent.mac;
    bool answered = false;
    bool shows = false;
    for (int slot = 1; slot <= state_.TotalEquipamentos; ++slot) {
        const Tparametros& r = state_.Equipamentos[slot];
        // The loop goes on after a match because the same MAC can fill more than one slot; one
        // slot with the written values is enough for success.
        if (r.MACAdd != mac) continue;
        answered = true;
        shows = shows || (settings && ReplyShows(r, WrittenSettings(reported)));
    }
    // Each outcome whole, then short for a bar that has other parts to show.
    const std::string m = text::Utf8From1252(mac);
    const std::string board = "O equipamento " + m;
    switch (sent.kind) {
    case SentToBoard::Kind::Settings:
        // Silence is tested first: shows is false then too, and the last text would wrongly say
        // that the board had answered.
        if (!answered) return {board + " não respondeu depois do envio.", m + " não respondeu ao envio."};
        if (shows) return {board + " respondeu com os valores enviados.", m + " aceitou os valores."};
        return {board + " respondeu sem os valores enviados: a configuração não foi aceita.",
                m + " não aceitou os valores."};
    case SentToBoard::Kind::Restart:
        if (answered) return {board + " respondeu depois de reiniciar.", m + " reiniciou."};
        return {board + " não respondeu depois de reiniciar.", m + " não respondeu após reiniciar."};
    case SentToBoard::Kind::Factory:
        if (answered) return {board + " respondeu depois de voltar ao padrão de fábrica.", m + " voltou ao padrão."};
        return {board + " não respondeu depois de voltar ao padrão de fábrica.", m + " não respondeu após o padrão."};
    }
    return {};
}

void TfrmPrincipal::CycleClosed() {
    // Set before the update, which would otherwise take the branch for a running cycle and leave
    // the result out.
    cycleClosed_ = true;
    UpdateStatus();
}

void TfrmPrincipal::FormClose() {
    // Once the sender is inactive, StartCycle no longer tries to open the listener.
    sender_.Close();
    listener_.Close();
}

void TfrmPrincipal::Sair1Click() { close(); }

void TfrmPrincipal::BringToFront() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    // A modal dialog blocks input to this window, so it is raised last; otherwise it could stay
    // hidden behind a window that takes no clicks.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

// A search asked for by the user drops the outcome of the last write and stops its timer, which
// would otherwise start a second cycle shortly after this one.
void TfrmPrincipal::btnAtualizarClick() {
    ByAddress->ClearStatus();
    confirming_.reset();
    confirmTimer_.SetEnabled(false);
    StartCycle();
    ByAddress->SearchBook();
}

void TfrmPrincipal::StartCycle() {
    // A listener that could not open (its port was held) tries again; the
    // status text tells whether it did.
    if (sender_.IsActive() && !listener_.IsActive()) OpenListener();
    // Reset before the update below, so that the old result gives way to the text of a running
    // cycle.
    cycleClosed_ = false;
    notice_.clear();  // a note of the window's own lasts until the next search
    cycle_.Start();
    UpdateStatus();
}

void TfrmPrincipal::vlstedtrEquipamentosSelectCell(int /*ACol*/, int ARow) { state_.EquipamentoAtual = ARow; }

void TfrmPrincipal::vlstedtrEquipamentosDblClick() {
    // Slot 1 can be chosen while the list is still blank, so the slot is checked against the
    // total; an unset openSettings_ is skipped as well.
    if (state_.EquipamentoAtual >= 1 && state_.EquipamentoAtual <= state_.TotalEquipamentos && openSettings_)
        openSettings_();
}

void TfrmPrincipal::IdUDPServer1UDPRead(const std::string& AData, const Arrival& ABinding) {
    ReplyOrigin origin = adapters_.OriginOf(ABinding);
    // Marks an answer from an address that a search covers, so that it can be credited to that
    // search below. A byAddress of 0 means no such search.
    if (ByAddress->Covers(ABinding.sourceAddress)) origin.byAddress = ABinding.sourceAddress;
    // Recorded before the cycle sees the datagram, so the trace has it whatever the cycle makes of
    // it.
    WireTrace::Program().Record(Direction::Received, origin.adapter ? AdapterText(*origin.adapter) : std::string(),
                                ABinding.sourceAddress, ABinding.sourcePort, AData);
    // The count before and after shows what the cycle added: from 3 to 4, only slot 4 is handled;
    // with no change the loop does not run.
    const int before = state_.TotalEquipamentos;
    cycle_.IdUDPServer1UDPRead(AData, origin);
    for (int slot = before + 1; slot <= state_.TotalEquipamentos; ++slot) {
        ByAddress->NameSlot(slot);
        if (origin.byAddress != 0) ByAddress->Answered(origin.byAddress, state_.Equipamentos[slot].MACAdd);
    }
    // Answers after the wait dialog closed change the count: one update for
    // a whole burst, once the event loop has a turn.
    if (cycleClosed_ && !statusPending_.isActive()) statusPending_.start();
}

// ------------------------------------------------------------ list, dialog

void TfrmPrincipal::AppendConsoles(const SearchOutcome& outcome) {
    for (std::uint32_t address : outcome.consoles) {
        // Tested before the count is raised, so slot never passes kSlots; consoles beyond that are
        // left out.
        if (state_.TotalEquipamentos >= TEquipamentos::kSlots) break;
        const int slot = ++state_.TotalEquipamentos;
        Tparametros console;
        console.LocIPAdd = text::Ipv4Text(address);
        console.LocPor = std::to_string(kConsolePort);
        // Lists without a known entry, as the dialog stores them.
        for (std::string* index :
             {&console.DHCP, &console.OpeMod, &console.SerBauRat, &console.SerPar, &console.SerDatBit})
            *index = "-1";
        state_.Equipamentos[slot] = console;
        ReplyOrigin origin;
        origin.sourceAddress = address;
        origin.byAddress = address;
        origin.consoleOnly = true;
        origin.time = std::chrono::system_clock::now();
        // The slot and its origin are complete before the row appears, so a row in the table has
        // its data behind it.
        state_.Origins[slot] = origin;
        // The key column names what the row is; the slot's MAC stays empty.
        // "Abrir console" opens the row's address and port like any board's.
        AppendDevice("(console TCP)", console.LocIPAdd);
    }
    UpdateStatus();
}

void TfrmPrincipal::ClearDevices() {
    listChanging_ = true;
    // Where the current row no longer exists, the blank row 1 becomes
    // current and is reported; a current row 1 (the blank row, or the first
    // device) still exists and is not.
    const bool currentRemoved = vlstedtrEquipamentos->currentRow() > 0;
    // Row 0 survives the cut with its old texts, which the new empty items replace; the table
    // deletes the items they displace.
    vlstedtrEquipamentos->setRowCount(1);
    for (int c = 0; c < 2; ++c) vlstedtrEquipamentos->setItem(0, c, new QTableWidgetItem);
    vlstedtrEquipamentos->setCurrentCell(0, 0);
    deviceRows_ = 0;
    listChanging_ = false;
    if (currentRemoved) ReportCurrentRow(0);
}

// The caller must have filled the matching slot, as the row number is taken from deviceRows_
// alone. The first device gets row 0 and overwrites the blank items; the second gets row 1, which
// is inserted first.
void TfrmPrincipal::AppendDevice(const std::string& mac, const std::string& ip) {
    listChanging_ = true;
    // The first device takes the place of the blank row.
    const int row = deviceRows_++;
    if (row > 0) vlstedtrEquipamentos->insertRow(row);
    vlstedtrEquipamentos->setItem(row, 0, new QTableWidgetItem(app::FromWindows1252(mac)));
    vlstedtrEquipamentos->setItem(row, 1, new QTableWidgetItem(app::FromWindows1252(ip)));
    listChanging_ = false;
}

void TfrmPrincipal::ShowWaitDialog() {
    // The dialog is reached through a pointer that may be null; these four methods then do
    // nothing, or give 0.
    if (!frmAguarde_) return;
    frmAguarde_->show();
    frmAguarde_->raise();
}

void TfrmPrincipal::HideWaitDialog() {
    if (frmAguarde_) frmAguarde_->hide();
}

void TfrmPrincipal::SetProgress(int position) {
    if (frmAguarde_) frmAguarde_->ProgressBar1->setValue(position);
}

// The bar itself holds the progress, so no second copy has to be kept in step.
int TfrmPrincipal::Progress() const { return frmAguarde_ ? frmAguarde_->ProgressBar1->value() : 0; }

}  // namespace orvalis::config
