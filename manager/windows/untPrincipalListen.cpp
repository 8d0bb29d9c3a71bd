// The console waiting for a board that dials it (a board in client mode):
// "Aguardar conexão da placa…", the connections that arrive, and the status
// bar's first panel.

#include "windows/untPrincipal.h"

#include "qtcore/QStringCodePage.h"
#include "qtcore/QStringCodePageExact.h"
#include "windows/Ask.h"
#include "windows/ConsoleErrorBox.h"
#include "windows/SequenceWindow.h"
#include "text/Ipv4Text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace orvalis::manager {

namespace {
constexpr const char* kDefaultPort = "2051";
}  // namespace

void TForm1::actAguardarClick() {
    const QString at = Ask(this, Question::ListenPort, actAguardar->text().chopped(1),
                           QString::fromLatin1(kDefaultPort));
    if (!at.isEmpty()) ListenAtStart(at);
}

void TForm1::ListenAtStart(const QString& at) {
    try {
        Listen(app::ToWindows1252(at));
    } catch (const std::exception& failure) {
        ShowErrorBox(this, failure.what());
    }
}

void TForm1::Listen(const std::string& at) {
    // Nothing changes unless the port is ours.
    srvsckt1.Listen(ParseListenAt(at));
    reconnect_.Closed();
    reconnectTimer_.stop();
    // A connection opened with "Abrir" ends here, without its wait again.
    if (clntsckt1.CurrentPhase() != Phase::Closed) {
        clntsckt1.Abandon();
        AppendLog(logentry::Disconnect());
        if (sequenceWindow_) sequenceWindow_->ConnectionLost();
    }
    AppendLog(logentry::Waiting(srvsckt1.Port()));
    btn1->setEnabled(false);
    btn2->setEnabled(true);
    ShowState(status::Waiting(srvsckt1.Port()));
}

void TForm1::srvsckt1Accept(system::StreamSocket& connection, system::Endpoint peer) {
    peer_ = text::Ipv4Text(peer.address);
    peerPort_ = peer.port;
    AppendLog(logentry::BoardConnected(peer_, peerPort_));
    clntsckt1.Adopt(std::move(connection));
}

void TForm1::srvsckt1Refused(system::Endpoint peer) {
    AppendLog(logentry::Refused(text::Ipv4Text(peer.address), peer.port));
}

void TForm1::SetSubMac(const QString& prefix) { edtSUBMAC->setText(prefix); }

void TForm1::ShowBoardName(const QString& name) { AppendLog(logentry::BoardName(app::ToWindows1252Shown(name))); }

QString TForm1::StatusText() const { return stat1State->text(); }

void TForm1::ShowState(const std::string& text) {
    const QString shown = app::FromWindows1252(text);
    if (shown == stat1State->text()) return;
    stat1State->setText(shown);
    stat1State->setAccessibleName(shown);
    stat1->setAccessibleName(shown);
}

}  // namespace orvalis::manager
