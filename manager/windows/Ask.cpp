#include "windows/Ask.h"

#include <QFileDialog>
#include <QInputDialog>

namespace orvalis::manager {

namespace {
Responder& InstalledResponder() {
    static Responder installed;
    return installed;
}
}  // namespace

Responder SetResponder(Responder replacement) { return std::exchange(InstalledResponder(), std::move(replacement)); }

QString Ask(QWidget* parent, Question question, const QString& caption, const QString& suggestion) {
    if (InstalledResponder()) return InstalledResponder()(question, caption);
    switch (question) {
    case Question::SaveFile:
    case Question::LogFile:
        return QFileDialog::getSaveFileName(
            parent, caption, suggestion, QStringLiteral("Texto (*.txt *.log);;Todos (*)"), nullptr,
            question == Question::LogFile ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options());
    case Question::ImportSequences:
        return QFileDialog::getOpenFileName(parent, caption, suggestion,
                                            QStringLiteral("Sequ\u00eancias (*.json);;Todos (*)"));
    case Question::ExportSequences:
        return QFileDialog::getSaveFileName(parent, caption, suggestion,
                                            QStringLiteral("Sequ\u00eancias (*.json);;Todos (*)"));
    case Question::FindText:
        return QInputDialog::getText(parent, caption, QStringLiteral("Texto:"), QLineEdit::Normal, suggestion);
    }
    return {};
}

}  // namespace orvalis::manager
