// The console's window of command sequences ("Sequências…" in the Comando
// field's menu): the operator's saved sequences and their steps, running one
// through the console's own send path, and recording the lines the operator
// sends. Non-modal, beside the console. The console hands it what it sends,
// receives and loses; the window plays the steps with common/sequence's
// runner on a timer of its own.
#pragma once

#include "platform/SequenceStore.h"
#include "sequence/Edits.h"
#include "sequence/Runner.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace orvalis::manager {

class SequenceWindow : public QWidget {
    Q_OBJECT
public:
    // What the window asks of the console.
    struct Console {
        std::function<bool()> connected;
        // Sends a line as typed in the Comando field, as "Enviar" does; throws
        // when the send fails.
        std::function<void(const std::string& typed)> send;
        // Logs one entry.
        std::function<void(const std::string& entry)> log;
    };

    SequenceWindow(SequenceStore& store, Console console, QWidget* parent);

    // The console's events.
    void Sent(const std::string& typed);  // a line the operator sent, as "Comando" holds it
    void Received(std::string_view bytes);
    void ConnectionLost();

    bool Running() const { return runner_.Running(); }
    bool Recording() const { return recorder_.has_value(); }

    // Handlers of the buttons.
    void btnNOVAClick();
    void btnRENOMEARClick();
    void btnDUPLICARClick();
    void btnEXCLUIRClick();
    void btnIMPORTARClick();
    void btnEXPORTARClick();
    void btnADICIONARClick();
    void btnALTERARClick();
    void btnSUBIRClick();
    void btnDESCERClick();
    void btnEXCLUIRPASSOClick();
    void btnEXECUTARClick();
    void btnPARARClick();
    void btnGRAVARClick();
    void btnFECHARClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    // The selected sequence's index, or -1.
    int Selected() const;
    int SelectedStep() const;
    // Writes an edit's list through and shows it with the edit's selection
    // (nothing when the edit did not apply).
    void Store(std::optional<sequence::Edited> edited);
    void ShowList(int row, int step);
    void ShowSteps(int step);
    void ShowState();
    // The step the fields give; none, after a box saying why, when its text
    // holds a character the board's code page cannot carry.
    std::optional<sequence::Step> EditedStep() const;
    std::string TypedName() const;
    void EndRecording();
    void Finished(sequence::Outcome outcome, std::size_t step);

    SequenceStore& store_;
    Console console_;
    sequence::Runner runner_;
    QTimer timer_;
    std::optional<sequence::Recorder> recorder_;

    QListWidget* lstSEQUENCIAS = nullptr;
    QLineEdit* edtNOME = nullptr;
    QPushButton* btnNOVA = nullptr;
    QPushButton* btnRENOMEAR = nullptr;
    QPushButton* btnDUPLICAR = nullptr;
    QPushButton* btnEXCLUIR = nullptr;
    QPushButton* btnIMPORTAR = nullptr;
    QPushButton* btnEXPORTAR = nullptr;
    QListWidget* lstPASSOS = nullptr;
    QComboBox* cbbTIPO = nullptr;
    QLineEdit* edtTEXTO = nullptr;
    QSpinBox* seMS = nullptr;
    QPushButton* btnADICIONAR = nullptr;
    QPushButton* btnALTERAR = nullptr;
    QPushButton* btnSUBIR = nullptr;
    QPushButton* btnDESCER = nullptr;
    QPushButton* btnEXCLUIRPASSO = nullptr;
    QPushButton* btnEXECUTAR = nullptr;
    QPushButton* btnPARAR = nullptr;
    QPushButton* btnGRAVAR = nullptr;
    QPushButton* btnFECHAR = nullptr;
    QLabel* lblESTADO = nullptr;
};

// How the window's list shows a step (pt-BR).
QString StepText(const sequence::Step& step);

}  // namespace orvalis::manager
