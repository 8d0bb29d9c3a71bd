#pragma once
// The configuration dialog frmConfiguracoes: shows slot EquipamentoAtual of
// the device table in editable controls and sends it back ("Enviar"), or
// orders the board shown to restart ("Re-iniciar") or to return to its
// factory settings ("Padrão"). Modeless; created once, hidden, and only
// shown and hidden afterwards.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QDialog>

#include "settings/ConfigControls.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace orvalis::config {

class BroadcastSender;
class ListCombo;
class MaskedEdit;

// What the dialog sent to a board, for a check of the board's next answer.
struct SentToBoard {
    enum class Kind { Settings, Restart, Factory };
    Kind kind = Kind::Settings;
    std::string mac;              // the board's MAC address as the record holds it
    Tparametros written;          // Settings: the record as sent
    std::uint32_t byAddress = 0;  // the board's address when a search by address found it
};

class TfrmConfiguracoes : public QDialog, private ConfigControls {
    Q_OBJECT
public:
    TfrmConfiguracoes(DeviceState& state, BroadcastSender& sender, QWidget* parent = nullptr);
    ~TfrmConfiguracoes() override;

    // Open: when hidden, loads slot EquipamentoAtual (FormShow) and shows the
    // dialog, centred on the screen the first time in a run and where it was
    // last afterwards; when visible, only brings it to the front.
    void Abrir();

    // The operations of the dialog; each reads EquipamentoAtual when it runs.
    void CarregarParametros();  // throws ConversionError
    void AplicarModoOperacao(std::int32_t mode);
    void GravarParametros();
    void GravarMAC();
    // Close: hides; nothing is stored and the controls keep their contents.
    void Fechar();

    // Checked writes: while enabled() is true, "Enviar" first asks about
    // doubtful values, and each action, once sent, is reported to sent.
    void SetWriteChecks(std::function<bool()> enabled, std::function<void(const SentToBoard&)> sent) {
        checksEnabled_ = std::move(enabled);
        sent_ = std::move(sent);
    }

    // The controls, named as their objects.
    QFrame* pnl1 = nullptr;
    QTabWidget* pgc1 = nullptr;
    QWidget* tsInterface = nullptr;
    QWidget* tsOutros = nullptr;
    QFrame* pnl2 = nullptr;

    // Shown in the button bar for a console that a search by address found
    // without a discovery answer: nothing can be written to it.
    QLabel* lblSomenteLeitura = nullptr;
    QLabel* lblMACAdd = nullptr;
    MaskedEdit* medtMACAdd = nullptr;
    QLabel* lblDHCP = nullptr;
    ListCombo* cbbDHCP = nullptr;
    QLabel* lblOpeMod = nullptr;
    ListCombo* cbbOpeMod = nullptr;
    QLabel* lblConTim = nullptr;
    MaskedEdit* medtConTim = nullptr;
    QLabel* lblLocIPAdd = nullptr;
    MaskedEdit* medtLocIPAdd = nullptr;
    QLabel* lblLocPor = nullptr;
    MaskedEdit* medtLocPor = nullptr;
    QLabel* lbl5GatIPAdd = nullptr;
    MaskedEdit* medtGatIPAdd = nullptr;
    QLabel* lblSubNetMas = nullptr;
    MaskedEdit* medtSubNetMas = nullptr;
    QLabel* lblRemIPAdd = nullptr;
    MaskedEdit* medtRemIPAdd = nullptr;
    QLabel* lblRemPor = nullptr;
    MaskedEdit* medtRemPor = nullptr;

    QLabel* lblFirver = nullptr;
    QLineEdit* medtFirVer = nullptr;
    QLabel* lblHarID = nullptr;
    QLineEdit* medtHarID = nullptr;
    QLabel* lblSerialNumber = nullptr;
    QLineEdit* medtSerialNumber = nullptr;
    QLabel* lblDate = nullptr;
    QLineEdit* medtDate = nullptr;
    QLabel* lbl1 = nullptr;
    ListCombo* cbbSerBauRat = nullptr;
    QLabel* lbl2 = nullptr;
    ListCombo* cbbSerPar = nullptr;
    QLabel* lblSerDatBit = nullptr;
    ListCombo* cbbSerDatBit = nullptr;
    QLabel* lblSerIntChaDel = nullptr;
    MaskedEdit* medtSerIntChaDel = nullptr;

    QPushButton* btnDefault = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    // Escape does not hide the dialog: only "Fechar", the close box and the
    // actions do.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildEthernetPage();
    void BuildOutrosPage();
    void BuildButtonBar();
    void Bind();
    void Centre();  // centres the window, frame included, on its screen
    // "Re-iniciar" and "Padrão": store the MAC address, send the control
    // datagram for it, close.
    void SendOrder(std::string_view command);
    bool Checked() const { return checksEnabled_ && checksEnabled_(); }
    // A checked write, and any write to a board found by address (which
    // only a search of its address can show again), is reported.
    void Report(SentToBoard sent) const {
        sent.byAddress = state_.Origins[state_.EquipamentoAtual].byAddress;
        if ((Checked() || sent.byAddress != 0) && sent_) sent_(sent);
    }

    // Handlers.
    void FormShow();
    void cbbOpeModChange();
    void btnOkClick();
    void btnResetClick();
    void btnDefaultClick();
    void btnCancelarClick();

    // ConfigControls: the load and the store see the controls through these.
    void ShowEthernetPage() override;
    void SetText(Control control, const std::string& text) override;
    std::string Text(Control control) const override;
    void SetItemIndex(Control control, int index) override;
    int ItemIndex(Control control) const override;
    void SetEnabled(Control control, bool enabled) override;

    DeviceState& state_;
    BroadcastSender& sender_;
    std::array<QWidget*, static_cast<std::size_t>(Control::LblRemPor) + 1> bound_{};
    bool placed_ = false;
    std::function<bool()> checksEnabled_;
    std::function<void(const SentToBoard&)> sent_;
};

}  // namespace orvalis::config
