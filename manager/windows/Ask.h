// The console's questions to the operator that wait for an answer (a file
// name, a text to find): which dialog of app/Questions.h (where a test's
// responder answers instead), its filter and the folder it starts in.
#pragma once

#include <QString>

class QWidget;

namespace orvalis::manager {

enum class Question { SaveFile, LogFile, FindText, ImportSequences, ExportSequences };

// The operator's answer, or an empty text when cancelled.
QString Ask(QWidget* parent, Question question, const QString& caption, const QString& suggestion = {});

}  // namespace orvalis::manager
