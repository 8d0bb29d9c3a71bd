// The console's questions to the operator that wait for an answer (a file
// name, a text to find): which dialog of app/Questions.h (where a test's
// responder answers instead), its filter and the folder it starts in.
#pragma once

#include <QString>

class QWidget;

namespace orvalis::manager {

// ListenPort: where to wait for a board, "[ADDRESS:]PORT" (the port, and
// one adapter's address or none for all).
enum class Question { SaveFile, LogFile, FindText, ImportSequences, ExportSequences, ListenPort };

// The operator's answer, or an empty text when cancelled.
QString Ask(QWidget* parent, Question question, const QString& caption, const QString& suggestion = {});

}  // namespace orvalis::manager
