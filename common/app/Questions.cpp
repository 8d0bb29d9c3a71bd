#include "app/Questions.h"

#include <utility>

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/Termination.h"

namespace orvalis::app {

namespace {

Responder& Installed() {
    static Responder installed;
    return installed;
}

}  // namespace

Responder SetResponder(Responder responder) { return std::exchange(Installed(), std::move(responder)); }

void ShowError(QWidget* parent, const QString& caption, const QString& text) {
    if (Installed()) {
        Installed()({QuestionKind::Error, caption, text, {}});
        return;
    }
    // Once the program is to end, no box waits for a click.
    if (TerminationRequested()) return;
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
    if (Installed()) return Installed()({QuestionKind::YesNo, caption, text, {}}).yes;
    if (TerminationRequested()) return false;
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString AskOpenFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
    if (Installed()) return Installed()({QuestionKind::OpenFile, caption, filter, start}).text;
    if (TerminationRequested()) return {};
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString AskSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                    bool confirmOverwrite) {
    if (Installed()) return Installed()({QuestionKind::SaveFile, caption, filter, start}).text;
    if (TerminationRequested()) return {};
    return QFileDialog::getSaveFileName(parent, caption, start, filter, nullptr,
                                        confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

QString AskText(QWidget* parent, const QString& caption, const QString& label, const QString& proposal) {
    if (Installed()) return Installed()({QuestionKind::Text, caption, label, proposal}).text;
    if (TerminationRequested()) return {};
    return QInputDialog::getText(parent, caption, label, QLineEdit::Normal, proposal);
}

QString AskInDialog(const QString& caption, const QString& label, const QString& proposal,
                    const std::function<QString()>& dialog) {
    if (Installed()) return Installed()({QuestionKind::Text, caption, label, proposal}).text;
    if (TerminationRequested()) return {};
    return dialog();
}

}  // namespace orvalis::app
