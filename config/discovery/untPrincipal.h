#pragma once
// The main window of OrvalisConfig: the device list, "Atualizar", and the
// owner of the two UDP endpoints and the discovery cycle's three timers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QTimer>

#include "discovery/DiscoveryCycle.h"
#include "discovery/QtTimer.h"
#include "discovery/StatusText.h"
#include "protocol/DiscoveryTimes.h"
#include "protocol/ReplyOrigin.h"
#include "protocol/UdpEndpoints.h"
#include "settings/untConfiguracoes.h"

class QAction;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace orvalis::config {

class AddressSearchActions;
class ConsoleLaunch;
struct SearchOutcome;
class DeviceListActions;
class TfrmAguarde;

// Where the endpoints send and listen; the program uses the defaults.
struct EndpointAddresses {
    std::string broadcastHost = kBroadcastAddress;
    std::uint16_t boardPort = kBoardPort;
    std::uint16_t replyPort = kReplyPort;
};

class TfrmPrincipal : public QMainWindow, private DiscoveryView {
    Q_OBJECT
public:
    static constexpr int kInnerWidth = 624;
    static constexpr int kInnerHeight = 422;

    explicit TfrmPrincipal(DeviceState& state, EndpointAddresses addresses = {});
    ~TfrmPrincipal() override;

    // Wired by the program after the dialogs exist.
    void SetWaitDialog(TfrmAguarde* aguarde) { frmAguarde_ = aguarde; }
    void SetOpenSettings(std::function<void()> open) { openSettings_ = std::move(open); }

    BroadcastSender& IdUDPClient1() { return sender_; }
    UdpListener& IdUDPServer1() { return listener_; }

    // Shows the window (restored if minimized) in front of the others, with
    // a dialog it has open in front of it.
    void BringToFront();

    // A checked write went to a board: once the board has had time to answer
    // (a restart's silence after "Re-iniciar"), a cycle starts by itself and
    // the status text says whether the board answered with what was sent.
    void ConfirmWrite(const SentToBoard& sent);
    static constexpr int kWriteAnswerMs = 1000;
    static constexpr int kRestartAnswerMs = 4000;

    // Handlers.
    void FormShow();
    void FormClose();
    void Sair1Click();
    void btnAtualizarClick();
    void vlstedtrEquipamentosSelectCell(int ACol, int ARow);
    void vlstedtrEquipamentosDblClick();
    // ABinding: where the datagram came from and arrived; the slots it fills
    // record it.
    void IdUDPServer1UDPRead(const std::string& AData, const Arrival& ABinding = {});

    QTableWidget* vlstedtrEquipamentos = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QAction* Sair1 = nullptr;
    DeviceListActions* ListActions = nullptr;   // context menu, keys and tooltips of the list
    ConsoleLaunch* ConsoleActions = nullptr;    // "Abrir console" in that menu
    AddressSearchActions* ByAddress = nullptr;  // the search by address (F6)
    // The status bar's free width beside its panel: what the latest cycle
    // found, or why it found nothing. Also the status bar's accessible name.
    QLabel* StatusText1 = nullptr;

signals:
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // DiscoveryView
    void ClearDevices() override;
    void AppendDevice(const std::string& mac, const std::string& ip) override;
    void ShowWaitDialog() override;
    void HideWaitDialog() override;
    void SetProgress(int position) override;
    int Progress() const override;
    void CycleClosed() override;

    // Opens the listener; a failure is noted for the status text and its
    // message returned (empty when it opened).
    std::string OpenListener();
    void StartCycle();
    void UpdateStatus();
    // The label with the parts of the text that fit it; the tooltip and the
    // status bar's accessible name with the whole text.
    void ShowStatus(const StatusFacts& facts);
    std::string notice_;                              // StatusFacts::notice
    std::vector<std::string> WriteCheckText() const;  // its forms, as StatusFacts::writeCheck

    void BuildWindow();
    void ReportCurrentRow(int tableRow);
    // A row of its own for each console a search by address found without a
    // discovery answer: its slot holds the address and the console port.
    void AppendConsoles(const SearchOutcome& outcome);

    DeviceState& state_;
    BroadcastSender sender_;
    UdpListener listener_;
    QtTimer Timer1{kStepFirstMs};
    QtTimer Timer2{kCloseMs};
    QtTimer Timer3{kRequestMs};
    DiscoveryCycle cycle_;
    AdapterDirectory adapters_;
    TfrmAguarde* frmAguarde_ = nullptr;
    std::function<void()> openSettings_;
    bool shownBefore_ = false;
    bool listChanging_ = false;
    int deviceRows_ = 0;  // rows below the title that show a device
    bool cycleClosed_ = false;
    std::string portHolder_;                 // who held the reply port at the latest failed open
    std::optional<SentToBoard> confirming_;  // the checked write the next cycle looks for
    QtTimer confirmTimer_{kWriteAnswerMs};
    QTimer statusPending_;     // an update of the status text after answers
    StatusFacts statusFacts_;  // what the status text says, fitted again when the bar's width changes
};

}  // namespace orvalis::config
