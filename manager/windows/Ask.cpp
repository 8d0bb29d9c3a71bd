#include "windows/Ask.h"

#include <QFileDialog>
#include <QInputDialog>

namespace orvalis::manager {

namespace {
Responder& responder() {
    static Responder installed;
    return installed;
}
} // namespace

Responder setResponder(Responder replacement) { return std::exchange(responder(), std::move(replacement)); }

QString ask(QWidget* parent, Question question, const QString& caption, const QString& suggestion) {
    if (responder()) return responder()(question, caption);
    switch (question) {
    case Question::SaveFile:
    case Question::LogFile:
        return QFileDialog::getSaveFileName(parent, caption, suggestion, QStringLiteral("Texto (*.txt *.log);;Todos (*)"),
                                            nullptr,
                                            question == Question::LogFile ? QFileDialog::DontConfirmOverwrite
                                                                          : QFileDialog::Options());
    case Question::FindText:
        return QInputDialog::getText(parent, caption, QStringLiteral("Texto:"), QLineEdit::Normal, suggestion);
    }
    return {};
}

} // namespace orvalis::manager
