#pragma once
// OrvalisConfig's yes/no question box: the program's title as caption, a
// question icon, "Sim" and "Não" ("Não" the default), plain text.

#include <functional>

#include <QString>

class QWidget;

namespace orvalis::config {

// True for "Sim". text: UTF-8 as a QString.
bool AskYesNo(QWidget* parent, const QString& text);

// While an answerer is installed it gets the text of every question and
// gives the answer instead of a box being shown (tests install one).
using QuestionAnswerer = std::function<bool(const QString& text)>;
void SetQuestionAnswerer(QuestionAnswerer answerer);

}  // namespace orvalis::config
