#include "program/ConfigQuestion.h"

#include <QMessageBox>
#include <QPushButton>

#include "program/ConfigErrorBox.h"

namespace orvalis::config {

namespace {
QuestionAnswerer& Installed() {
    static QuestionAnswerer answerer;
    return answerer;
}
}  // namespace

void SetQuestionAnswerer(QuestionAnswerer answerer) { Installed() = std::move(answerer); }

bool AskYesNo(QWidget* parent, const QString& text) {
    if (Installed()) return Installed()(text);
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle), text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace orvalis::config
