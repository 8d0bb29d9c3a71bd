/*
 * Routes each question to a modal dialog and hands its answer back as text. The file questions go
 * through a folder memory: a stored key gives the start path, and the choice is stored under the
 * same key afterwards.
 */
#include "windows/Ask.h"

#include "app/FileFolders.h"
#include "app/Questions.h"
#include "windows/ListenDialog.h"

namespace orvalis::manager {

QString Ask(QWidget* parent, Question question, const QString& caption, const QString& suggestion) {
    switch (question) {
    case Question::SaveFile:
    case Question::LogFile: {
        const QString kind = QStringLiteral("OrvalisManager/log");
        // Both log questions share this key, so a folder chosen for one is where the other starts.
        const QString chosen = app::AskSaveFile(parent, caption, app::StartPath(kind, suggestion),
                                                QStringLiteral("Texto (*.txt *.log);;Todos (*)"),
                                                question != Question::LogFile);
        app::RememberFolder(kind, chosen);
        return chosen;
    }
    case Question::ImportSequences:
    case Question::ExportSequences: {
        const QString kind = QStringLiteral("OrvalisManager/sequences");
        const QString filter = QStringLiteral("Sequ\u00eancias (*.json);;Todos (*)");
        const QString start = app::StartPath(kind, suggestion);
        const QString chosen = question == Question::ImportSequences ? app::AskOpenFile(parent, caption, start, filter)
                                                                     : app::AskSaveFile(parent, caption, start, filter);
        // Also runs after a cancel, with `chosen` empty.
        app::RememberFolder(kind, chosen);
        return chosen;
    }
    case Question::FindText: return app::AskText(parent, caption, QStringLiteral("Texto:"), suggestion);
    case Question::ListenPort:
        // The lambda holds references to this call's parameters, so it must run before Ask
        // returns.
        return app::AskInDialog(caption, QStringLiteral("Porta TCP:"), suggestion,
                                [&] { return AskListenAt(parent, caption, suggestion); });
    }
    // Reached only by a value outside the enumerators, since every case returns.
    return {};
}

}  // namespace orvalis::manager
