// The console's questions to the operator that wait for an answer (a file
// name, a text to find). While a responder is installed it answers instead
// of the dialog being shown (tests install one so that no modal dialog waits
// for a click).
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvalis::manager {

// ListenPort: where to wait for a board, "[ADDRESS:]PORT" (the port, and
// one adapter's address or none for all).
enum class Question { SaveFile, LogFile, FindText, ImportSequences, ExportSequences, ListenPort };

// The operator's answer, or an empty text when cancelled.
QString Ask(QWidget* parent, Question question, const QString& caption, const QString& suggestion = {});

using Responder = std::function<QString(Question question, const QString& caption)>;
Responder SetResponder(Responder responder);

}  // namespace orvalis::manager
