#include "windows/Ask.h"

#include <QFileDialog>
#include <QInputDialog>

#include "app/FileFolders.h"
#include "windows/ListenDialog.h"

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
    case Question::LogFile: {
        const QString kind = QStringLiteral("OrvalisManager/registro");
        const QString chosen = QFileDialog::getSaveFileName(
            parent, caption, app::StartPath(kind, suggestion), QStringLiteral("Texto (*.txt *.log);;Todos (*)"),
            nullptr, question == Question::LogFile ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options());
        app::RememberFolder(kind, chosen);
        return chosen;
    }
    case Question::ImportSequences:
    case Question::ExportSequences: {
        const QString kind = QStringLiteral("OrvalisManager/sequencias");
        const QString filter = QStringLiteral("Sequ\u00eancias (*.json);;Todos (*)");
        const QString start = app::StartPath(kind, suggestion);
        const QString chosen = question == Question::ImportSequences
                                   ? QFileDialog::getOpenFileName(parent, caption, start, filter)
                                   : QFileDialog::getSaveFileName(parent, caption, start, filter);
        app::RememberFolder(kind, chosen);
        return chosen;
    }
    case Question::FindText:
        return QInputDialog::getText(parent, caption, QStringLiteral("Texto:"), QLineEdit::Normal, suggestion);
    case Question::ListenPort: return AskListenAt(parent, caption, suggestion);
    }
    return {};
}

}  // namespace orvalis::manager
