#pragma once
// Every box and dialog of a window program that waits for the operator: the
// error box (app/ErrorBox.h), a yes/no question, the file dialogs and a text
// prompt, all behind one seam. While a responder is installed it gets each
// question and gives the answer instead of a box being shown (tests install
// one so that no modal box waits for a click).

#include <functional>

#include <QString>

class QWidget;

namespace orvalis::app {

enum class QuestionKind { Error, YesNo, OpenFile, SaveFile, Text };

struct Question {
    QuestionKind kind = QuestionKind::Error;
    QString caption;   // the title of the box or dialog
    QString text;      // the error message, the question, the text field's label, the files' filter
    QString proposal;  // where a file dialog starts, the text field's first text
};

// `yes` answers a yes/no question; `text` is the file or the text chosen
// (empty: cancelled). An error box takes no answer.
struct Answer {
    bool yes = false;
    QString text;
};

using Responder = std::function<Answer(const Question& question)>;
// Returns the responder it replaces (nullptr: none), so that a test can
// hand the questions it does not answer on to it.
Responder SetResponder(Responder responder);

// The error box: an error icon and an OK button, plain text.
void ShowError(QWidget* parent, const QString& caption, const QString& text);
// A question icon, "Sim" and "Não" ("Não" the default), plain text; true
// for "Sim".
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text);
// The file chosen (empty: cancelled). `start`: the folder and file name the
// dialog starts with; `filter` as Qt's file dialogs take it.
QString AskOpenFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
// As AskOpenFile; `confirmOverwrite` false for a file that is appended to.
QString AskSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                    bool confirmOverwrite = true);
// The text typed (empty: cancelled) into a field labelled `label`.
QString AskText(QWidget* parent, const QString& caption, const QString& label, const QString& proposal);
// A program's own dialog that gives a text (empty: cancelled): `dialog`
// shows it; a responder gets it as a text prompt labelled `label`.
QString AskInDialog(const QString& caption, const QString& label, const QString& proposal,
                    const std::function<QString()>& dialog);

}  // namespace orvalis::app
