#pragma once
// The wait dialog shown while a discovery cycle runs.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace orvalis::config {

class TfrmAguarde : public QDialog {
    Q_OBJECT
public:
    // mainWindow: the window the dialog is placed over.
    explicit TfrmAguarde(QWidget* mainWindow);

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Escape does not hide it: only the discovery cycle shows and hides it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();

    QWidget* mainWindow_ = nullptr;
    bool shownBefore_ = false;
};

}  // namespace orvalis::config
