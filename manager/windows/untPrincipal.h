// The console window Form1: connection, free text, command pages, traffic
// log and status bar. The constructor only builds and wires; each handler
// reads its controls, makes one call and writes its controls.
#pragma once

#include "core/CommandHistory.h"
#include "core/LogLimit.h"
#include "core/RecentBoards.h"
#include "core/ReconnectPolicy.h"
#include "core/TrafficLog.h"
#include "platform/BoardListener.h"
#include "platform/SequenceStore.h"
#include "platform/TcpClient.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace orvalis::manager {

class LogMenu;
class LogView;
class NumberEdit;
class RadioGroupBox;
class SequenceWindow;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;
    // Showing it the first time places it on the screen (PlaceOnScreen).
    void setVisible(bool visible) override;

    // The traffic log shown in mmo1.
    const TrafficLog& Log() const { return log_; }

    // The log's menu (mmo1's context menu and its keys): keeping and finding.
    // Starts the continuous log to `path`, or says why not in the error box.
    void StartFileLog(const QString& path);
    bool FileLogOn() const;
    // The most of the log the window holds, in MiB (LogLimit).
    void SetLogLimit(std::uint64_t mebibytes) { logLimit_.SetMebibytes(mebibytes); }

    // The operator's command sequences: read from `path` (the console reads
    // SequenceStore::DefaultPath() at start); a file that cannot be read is
    // reported in the log.
    void OpenSequences(const QString& path);
    // The Comando field's context menu: the line editor's own entries and
    // "Sequências…".
    std::unique_ptr<QMenu> CreateCommandMenu();
    // Opens the sequences window (made the first time), beside the console.
    SequenceWindow* ShowSequences();
    const SequenceStore& Sequences() const { return sequences_; }
    // Opening again by itself ("Reconectar automaticamente" in mmo1's context
    // menu): after a loss of a connection opened with "Abrir", until "Fechar".
    void SetReconnect(bool on);
    bool ReconnectOn() const { return reconnect_.On(); }
    // Its waits (a test makes its seconds shorter).
    ReconnectPolicy& Reconnection() { return reconnect_; }
    bool ReconnectWaiting() const { return reconnectTimer_.isActive(); }
    // Fills the address (and the port, when given) and presses "Abrir".
    void OpenAtStart(const QString& host, const QString& port);
    // Waiting for a board that dials the console ("Aguardar conexão da
    // placa…" in mmo1's context menu, --listen): `at` is "[ADDRESS:]PORT".
    // A port that cannot be used is an error box, with nothing else changed.
    void ListenAtStart(const QString& at);
    bool Waiting() const { return srvsckt1.Listening(); }
    // Fills "SUB MAC Address" (--submac).
    void SetSubMac(const QString& prefix);
    // --name: the log starts with the board's name.
    void ShowBoardName(const QString& name);
    // What the status bar's first panel says of the connection.
    QString StatusText() const;
    // The boards of the last connections, kept per user (Up and Down in medt1).
    const RecentBoards& Recent() const { return recent_; }

    // Connection and log (the TCP client's events and the buttons around it).
    void btn1Click();
    void btn2Click();
    void btn4Click();
    void mmo1DblClick();
    void btnENVIARClick();
    void EnviarComando(const std::string& line);
    void clntsckt1Lookup();
    void clntsckt1Connecting();
    void clntsckt1Connect();
    void clntsckt1Disconnect();
    void clntsckt1Write();
    void clntsckt1Read();
    void clntsckt1Error(ErrorEvent kind, int& code);
    void actReconectarClick(bool on);
    void actAguardarClick();
    void srvsckt1Accept(system::StreamSocket& connection, system::Endpoint peer);
    void srvsckt1Refused(system::Endpoint peer);
    void tmrReconectarTimer();

    // Board model.
    void rgMODPLAClick();

    // Command buttons.
    void btnLIGRELClick();
    void btnDESRELClick();
    void btnINVRELClick();
    void btnTEMRELClick();
    void btnPULRELClick();
    void btn5Click();
    void btnLERESTENTClick();
    void btnLERTODENTClick();
    void btn3Click();
    void btnLERESTMENNAOSOLClick();
    void btnALTESTMENNAOSOLClick();
    void btnLERESTMEMSAIClick();
    void btnALTMODOPESAIAPOENEClick();
    void btnLERESTINISAIAPOENEClick();
    void btnALTESTINISAIAPOENEClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The design place 519, 231, fitted into the screen's available area.
    void PlaceOnScreen();
    // The controls at their design places, wired (untPrincipalLayout.cpp).
    void BuildConnectionPanel();
    void BuildFreeTextPanel();
    void BuildCommandPages();
    void BuildOutputsPage(QWidget* page);
    void BuildInputsPage(QWidget* page);
    void BuildPowerOnPage(QWidget* page);
    void BuildLogPanel();
    void BuildStatusBar();
    void SetTabOrders();
    void BindClient();

    // Runs a handler's body; a failure ends it and shows the error box.
    template <typename Body>
    void Guarded(Body&& body);
    // Logs one entry, given whole or as its first part and the rest.
    void AppendLog(std::string_view entry, std::string_view more = {});
    std::string Prefix() const;
    // Sends a line as typed in "Comando" (or a sequence's command step), with
    // the prefix and CR LF as the options stand.
    void SendTyped(const std::string& typed);
    // A connection failure: with reconnecting on, the connection is ended
    // and the next attempt planned; otherwise the error box.
    void ConnectionFailed(const SocketError& failure);
    // Plans the next attempt after a loss; false when none is to be made.
    bool PlanReconnect();
    // Starts the wait at `at` ("[ADDRESS:]PORT"); throws as
    // BoardListener::Listen does.
    void Listen(const std::string& at);
    // The status bar's first panel and the bar's accessible name.
    void ShowState(const std::string& text);
    // Shows the board `board` in the connection fields.
    void ShowBoard(const RecentBoard& board);

    // Connection region.
    QFrame* pnl1 = nullptr;
    QLabel* lbl7 = nullptr;
    QLabel* lbl1 = nullptr;
    QLineEdit* medt1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLineEdit* medt2 = nullptr;
    RadioGroupBox* rgMODPLA = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;

    // Free-text region.
    QFrame* pnl2 = nullptr;
    QLabel* lbl3 = nullptr;
    QLineEdit* edtSUBMAC = nullptr;
    QCheckBox* chkADDSUBMAC = nullptr;
    QCheckBox* chkADDCRLF = nullptr;
    QLabel* lbl5 = nullptr;
    QLineEdit* edtCOMANDO = nullptr;
    QPushButton* btnENVIAR = nullptr;

    // Commands region.
    QFrame* pnl3 = nullptr;
    QTabWidget* pgc1 = nullptr;
    QWidget* ts1 = nullptr;
    QWidget* ts2 = nullptr;
    QWidget* ts3 = nullptr;
    QWidget* ts4 = nullptr;
    QTabWidget* pgc2 = nullptr;
    QWidget* ts5 = nullptr;
    QWidget* ts6 = nullptr;

    QPushButton* btnLIGREL = nullptr;
    QPushButton* btnDESREL = nullptr;
    QPushButton* btnINVREL = nullptr;
    QPushButton* btnTEMREL = nullptr;
    QPushButton* btnPULREL = nullptr;
    QPushButton* btn5 = nullptr;
    NumberEdit* seNUMSAI = nullptr;
    NumberEdit* seDURTEM = nullptr;
    NumberEdit* seREPPUL = nullptr;
    NumberEdit* seDURPUL = nullptr;
    NumberEdit* seINTPUL = nullptr;
    RadioGroupBox* rgUNITEMTEM = nullptr;
    RadioGroupBox* rgUNITEMPUL = nullptr;
    std::array<RadioGroupBox*, 8> rg{};

    NumberEdit* seNUMENT = nullptr;
    QPushButton* btnLERESTENT = nullptr;
    QPushButton* btnLERTODENT = nullptr;

    QPushButton* btn3 = nullptr;

    QPushButton* btnLERESTMENNAOSOL = nullptr;
    QPushButton* btnALTESTMENNAOSOL = nullptr;
    RadioGroupBox* rgMENNAOSOL = nullptr;

    QPushButton* btnLERESTMEMSAI = nullptr;
    QPushButton* btnALTMODOPESAIAPOENE = nullptr;
    RadioGroupBox* rgMODOPESAIAPOENE = nullptr;
    QPushButton* btnLERESTINISAIAPOENE = nullptr;
    QPushButton* btnALTESTINISAIAPOENE = nullptr;
    std::array<RadioGroupBox*, 8> rgSAI{};

    // Traffic log region and status bar.
    QFrame* pnl5 = nullptr;
    LogView* mmo1 = nullptr;
    QAction* actReconectar = nullptr;
    QAction* actAguardar = nullptr;
    QPushButton* btn4 = nullptr;
    QStatusBar* stat1 = nullptr;
    QLabel* stat1State = nullptr;  // the first panel
    bool placed_ = false;          // placed once its frame is known

    TrafficLog log_;
    LogLimit logLimit_;
    std::unique_ptr<LogMenu> logMenu_;
    CommandHistory history_;
    SequenceStore sequences_;
    SequenceWindow* sequenceWindow_ = nullptr;
    ReconnectPolicy reconnect_;
    RecentBoards recent_;
    QTimer reconnectTimer_;
    TcpClient clntsckt1;
    // The wait for a board in client mode, and the board that dialled.
    BoardListener srvsckt1;
    std::string peer_;
    std::uint16_t peerPort_ = 0;
};

}  // namespace orvalis::manager
