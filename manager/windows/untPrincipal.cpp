#include "windows/untPrincipal.h"

#include "core/BoardModel.h"
#include "core/Commands.h"
#include "core/LogEntries.h"
#include "platform/RecentBoardsStore.h"
#include "windows/ConsoleErrorBox.h"
#include "windows/LogMenu.h"
#include "windows/LogView.h"
#include "windows/NumberEdit.h"
#include "windows/RadioGroupBox.h"
#include "windows/SequenceWindow.h"
#include "app/ScreenFit.h"
#include "qtcore/QStringCodePage.h"
#include "qtcore/QStringCodePageExact.h"
#include "text/IntegerText.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

namespace orvalis::manager {

namespace {

// Reads the eight selectors by position, hidden ones included, so callers pass the model index
// along with the result.
OutputStates StatesOf(const std::array<RadioGroupBox*, 8>& selectors) {
    OutputStates states{};
    for (std::size_t i = 0; i < selectors.size(); ++i) states[i] = selectors[i]->ItemIndex();
    return states;
}

}  // namespace

TForm1::~TForm1() {
    reconnectTimer_.stop();
    srvsckt1.Stop();
    // The client goes quietly: its events would reach a window half gone.
    clntsckt1.Abandon();
    // The sequences window goes before the store it edits.
    delete sequenceWindow_;
    // The log view lets go of the log before the log goes.
    delete mmo1;
}

// Wraps a handler's body so that exceptions do not escape into Qt's event loop, which does not
// support them. SocketError has its own branch because such a failure may lead to a new attempt
// instead of an error box.
template <typename Body>
void TForm1::Guarded(Body&& body) {
    try {
        body();
    } catch (const SocketError& failure) {
        ConnectionFailed(failure);
    } catch (const std::exception& failure) {
        ShowErrorBox(this, failure.what());
    }
}

void TForm1::AppendLog(std::string_view entry, std::string_view more) {
    log_.Append(entry, more, QDateTime::currentMSecsSinceEpoch());
    logMenu_->Logged(entry, more);
    if (const auto notice = logLimit_.Keep(log_)) AppendLog(*notice);
}

void TForm1::StartFileLog(const QString& path) { logMenu_->StartFileLog(path); }

bool TForm1::FileLogOn() const { return logMenu_->FileLogOn(); }

std::string TForm1::Prefix() const { return app::ToWindows1252Exactly(edtSUBMAC->text(), "SUB MAC  Address"); }

void TForm1::PlaceOnScreen() { app::PlaceOnScreen(this, {519, 231}); }

// Only the first showing places the window; placed_ keeps later hide and show cycles from moving
// it away from where the operator put it.
void TForm1::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (!visible || placed_) return;
    placed_ = true;
    app::ScrollWhenTooBig(this);
    PlaceOnScreen();  // again, now that the frame is known
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the window ends an established connection without an event,
    // and no attempt follows.
    reconnectTimer_.stop();
    srvsckt1.Stop();
    clntsckt1.Abandon();
    if (sequenceWindow_) sequenceWindow_->close();
    QWidget::closeEvent(event);
}

// Turns Up and Down into a walk through earlier entries: command lines in edtCOMANDO, recent
// boards in medt1. The key is consumed even when there is no entry to show, so the field itself
// never handles it.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtCOMANDO && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const auto line = key == Qt::Key_Up ? history_.Up(app::ToWindows1252(edtCOMANDO->text())) : history_.Down();
            if (line) edtCOMANDO->setText(app::FromWindows1252(*line));
            return true;
        }
    }
    if (watched == medt1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const RecentBoard shown{app::ToWindows1252(medt1->text()), app::ToWindows1252(medt2->text()),
                                    rgMODPLA->ItemIndex()};
            const auto board = key == Qt::Key_Up ? recent_.Up(shown) : recent_.Down();
            if (board) ShowBoard(*board);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Connection and log.

void TForm1::ShowBoard(const RecentBoard& board) {
    medt1->setText(app::FromWindows1252(board.host));
    medt2->setText(app::FromWindows1252(board.port));
    rgMODPLA->SetItemIndex(board.model);
    // Brings the number limits and the visible selectors in line with the model just set.
    rgMODPLAClick();
}

// Turning it off also cancels a waiting attempt; turning it on starts none by itself.
void TForm1::SetReconnect(bool on) {
    reconnect_.SetOn(on);
    actReconectar->setChecked(on);
    if (!on) reconnectTimer_.stop();
}

void TForm1::OpenAtStart(const QString& host, const QString& port) {
    medt1->setText(host);
    // An empty port keeps whatever the port field already holds.
    if (!port.isEmpty()) medt2->setText(port);
    btn1Click();
}

void TForm1::ConnectionFailed(const SocketError& failure) {
    if (srvsckt1.Listening()) {
        // A board that dialled in and failed: the console waits for it
        // again (its Disconnect says so), as after an orderly end.
        if (clntsckt1.CurrentPhase() != Phase::Closed) clntsckt1.Close();
        return;
    }
    if (reconnect_.On() && reconnect_.Armed()) {
        // An error noticed on the established connection (a reset) ends it
        // here; its Disconnect plans the next attempt.
        if (clntsckt1.CurrentPhase() != Phase::Closed) clntsckt1.Close();
        if (PlanReconnect()) return;
    }
    ShowErrorBox(this, failure.what());
}

bool TForm1::PlanReconnect() {
    if (reconnectTimer_.isActive()) return true;  // one loss, several events
    const std::optional<int> wait = reconnect_.Lost();
    if (!wait) return false;
    AppendLog(logentry::Reconnecting(*wait));
    ShowState(status::Reconnecting(*wait));
    reconnectTimer_.start(reconnect_.Wait(*wait));
    return true;
}

void TForm1::btn1Click() {
    Guarded([this] {
        // If reading the fields throws, the pending attempt and the reconnect state stay as they
        // were, because both are touched only afterwards.
        clntsckt1.SetHost(app::ToWindows1252(medt1->text()));
        clntsckt1.SetPort(text::TextToPort(app::ToWindows1252(medt2->text())));
        reconnectTimer_.stop();
        // Without an address there is nothing to open again.
        if (clntsckt1.Host().empty())
            reconnect_.Closed();
        else
            reconnect_.Opened();
        // Comes after the reconnect state is set, since a failure thrown here goes straight to
        // ConnectionFailed, which reads that state.
        clntsckt1.Open();
    });
}

void TForm1::btn2Click() {
    reconnect_.Closed();
    reconnectTimer_.stop();
    srvsckt1.Stop();
    clntsckt1.Close();
    btn1->setEnabled(true);
    btn2->setEnabled(false);
    ShowState(status::Disconnected());
}

void TForm1::btn4Click() {
    log_.Clear();
    logMenu_->Cleared();
}

void TForm1::mmo1DblClick() { btn4Click(); }

void TForm1::btnENVIARClick() {
    if (!clntsckt1.Connected()) {
        AppendLog(logentry::NotConnected());
        return;
    }
    Guarded([this] {
        const std::string typed = app::ToWindows1252Exactly(edtCOMANDO->text(), "Comando");
        SendTyped(typed);
        history_.Add(typed);
    });
}

void TForm1::SendTyped(const std::string& typed) {
    EnviarComando(commands::TypedLine(chkADDSUBMAC->isChecked(), Prefix(), typed, chkADDCRLF->isChecked()));
}

void TForm1::EnviarComando(const std::string& line) {
    if (!clntsckt1.Connected()) {
        AppendLog(logentry::NotConnected());
        return;
    }
    clntsckt1.Send(line);
    AppendLog(logentry::Transmit(line.size()));
    AppendLog(logentry::Transmitted(line));
    // A recording keeps every line sent, from a button too, as "Comando" would hold it.
    if (sequenceWindow_ && sequenceWindow_->Recording())
        sequenceWindow_->Sent(commands::TypedBody(chkADDSUBMAC->isChecked(), Prefix(), line, chkADDCRLF->isChecked()));
}

void TForm1::clntsckt1Lookup() { AppendLog(logentry::Lookup()); }

void TForm1::clntsckt1Connecting() {
    AppendLog(logentry::Connecting());
    btn1->setEnabled(false);
    btn2->setEnabled(true);
}

void TForm1::clntsckt1Connect() {
    AppendLog(logentry::Connected());
    if (srvsckt1.Listening()) {
        ShowState(status::Connected(peer_, peerPort_));
    } else {
        reconnect_.Established();
        recent_.Add({clntsckt1.Host(), std::to_string(clntsckt1.Port()), rgMODPLA->ItemIndex()});
        SaveRecentBoards(recent_);
        ShowState(status::Connected(clntsckt1.Host(), clntsckt1.Port()));
    }
    btn1->setEnabled(false);
    btn2->setEnabled(true);
}

void TForm1::clntsckt1Disconnect() {
    AppendLog(logentry::Disconnect());
    if (sequenceWindow_) sequenceWindow_->ConnectionLost();
    if (srvsckt1.Listening()) {
        AppendLog(logentry::Waiting(srvsckt1.Port()));
        ShowState(status::Waiting(srvsckt1.Port()));
    } else if (!PlanReconnect()) {
        ShowState(status::Disconnected());
    }
}

void TForm1::clntsckt1Write() { AppendLog(logentry::Write()); }

void TForm1::clntsckt1Read() {
    Guarded([this] {
        const std::string data = clntsckt1.Receive();
        AppendLog(logentry::Receive(data.size()));
        AppendLog(logentry::Received({}), data);  // "[Rxd] " and the bytes, without a copy of them
        if (sequenceWindow_) sequenceWindow_->Received(data);
    });
}

// Only logs; code is left as it came.
void TForm1::clntsckt1Error(ErrorEvent, int& code) { AppendLog(logentry::Error(code)); }

// Command sequences.

void TForm1::OpenSequences(const QString& path) {
    // The old window refers to the store about to be reopened, so it goes first. The pointer is
    // cleared because other handlers test it, and ShowSequences builds a new window on the next
    // call.
    if (sequenceWindow_) sequenceWindow_->close();
    delete sequenceWindow_;
    sequenceWindow_ = nullptr;
    if (const auto notice = sequences_.Open(path)) AppendLog(*notice);
}

std::unique_ptr<QMenu> TForm1::CreateCommandMenu() {
    std::unique_ptr<QMenu> menu(edtCOMANDO->createStandardContextMenu());
    menu->addSeparator();
    QAction* open = menu->addAction(QStringLiteral("Sequ\u00eancias\u2026"));
    open->setObjectName(QStringLiteral("actSEQUENCIAS"));
    connect(open, &QAction::triggered, this, [this] { ShowSequences(); });
    return menu;
}

SequenceWindow* TForm1::ShowSequences() {
    if (!sequenceWindow_) {
        SequenceWindow::Console console{[this] { return clntsckt1.Connected(); },
                                        [this](const std::string& typed) {
                                            if (!clntsckt1.Connected()) {
                                                AppendLog(logentry::NotConnected());
                                                throw SocketError(logentry::NotConnected());
                                            }
                                            try {
                                                SendTyped(typed);
                                            } catch (const std::exception& failure) {
                                                ShowErrorBox(this, failure.what());
                                                throw;
                                            }
                                        },
                                        [this](const std::string& entry) { AppendLog(entry); }};
        sequenceWindow_ = new SequenceWindow(sequences_, std::move(console), this);
    }
    sequenceWindow_->show();
    sequenceWindow_->raise();
    sequenceWindow_->activateWindow();
    return sequenceWindow_;
}

void TForm1::actReconectarClick(bool on) { SetReconnect(on); }

// The wait after a loss is over: the same host and port as the last "Abrir".
void TForm1::tmrReconectarTimer() {
    // A failed attempt comes back through Guarded to ConnectionFailed, which plans the next one or
    // shows the error.
    Guarded([this] { clntsckt1.Open(); });
}

// Board model.

void TForm1::rgMODPLAClick() {
    // The model's size n caps both number fields and shows the first n selectors of each group:
    // with n = 4, indexes 0 to 3 are visible and the rest hidden.
    const int n = BoardSize(rgMODPLA->ItemIndex());
    seNUMSAI->SetMaximum(n);
    seNUMENT->SetMaximum(n);
    for (int i = 0; i < kMaxOutputs; ++i) {
        rg[static_cast<std::size_t>(i)]->setVisible(i < n);
        rgSAI[static_cast<std::size_t>(i)]->setVisible(i < n);
    }
}

// Command buttons: read the prefix and the values in the order of the line,
// build it, send it.

void TForm1::btnLIGRELClick() {
    Guarded([this] { EnviarComando(commands::RelayOn(Prefix(), seNUMSAI->Value())); });
}

void TForm1::btnDESRELClick() {
    Guarded([this] { EnviarComando(commands::RelayOff(Prefix(), seNUMSAI->Value())); });
}

void TForm1::btnINVRELClick() {
    Guarded([this] { EnviarComando(commands::ToggleRelay(Prefix(), seNUMSAI->Value())); });
}

void TForm1::btnTEMRELClick() {
    Guarded([this] {
        const std::string a = Prefix();
        const int n = seNUMSAI->Value();
        const int d = seDURTEM->Value();
        EnviarComando(commands::TimedRelay(a, n, d, rgUNITEMTEM->ItemIndex()));
    });
}

void TForm1::btnPULRELClick() {
    Guarded([this] {
        const std::string a = Prefix();
        const int n = seNUMSAI->Value();
        const int r = seREPPUL->Value();
        const int d = seDURPUL->Value();
        const int u = rgUNITEMPUL->ItemIndex();
        EnviarComando(commands::PulseRelay(a, n, r, d, u, seINTPUL->Value()));
    });
}

void TForm1::btn5Click() {
    Guarded([this] {
        const std::string a = Prefix();
        EnviarComando(commands::SetAllOutputs(a, rgMODPLA->ItemIndex(), StatesOf(rg)));
    });
}

void TForm1::btnLERESTENTClick() {
    Guarded([this] { EnviarComando(commands::ReadInput(Prefix(), seNUMENT->Value())); });
}

void TForm1::btnLERTODENTClick() {
    Guarded([this] { EnviarComando(commands::ReadAllInputs(Prefix())); });
}

void TForm1::btn3Click() {
    Guarded([this] { EnviarComando(commands::ReadInputsAndOutputs(Prefix())); });
}

void TForm1::btnLERESTMENNAOSOLClick() {
    Guarded([this] { EnviarComando(commands::ReadUnsolicitedMessages(Prefix())); });
}

void TForm1::btnALTESTMENNAOSOLClick() {
    Guarded([this] { EnviarComando(commands::SetUnsolicitedMessages(Prefix(), rgMENNAOSOL->ItemIndex())); });
}

void TForm1::btnLERESTMEMSAIClick() {
    Guarded([this] { EnviarComando(commands::ReadPowerOnMode(Prefix())); });
}

void TForm1::btnALTMODOPESAIAPOENEClick() {
    Guarded([this] { EnviarComando(commands::SetPowerOnMode(Prefix(), rgMODOPESAIAPOENE->ItemIndex())); });
}

void TForm1::btnLERESTINISAIAPOENEClick() {
    Guarded([this] { EnviarComando(commands::ReadPowerOnStates(Prefix())); });
}

void TForm1::btnALTESTINISAIAPOENEClick() {
    Guarded([this] {
        const std::string a = Prefix();
        EnviarComando(commands::SetPowerOnStates(a, rgMODPLA->ItemIndex(), StatesOf(rgSAI)));
    });
}

}  // namespace orvalis::manager
