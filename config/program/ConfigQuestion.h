#pragma once
// OrvalisConfig's yes/no question box: app/Questions.h's with the program's
// title as caption.

#include <QString>

class QWidget;

namespace orvalis::config {

// True for "Sim" (app/Questions.h: a test's responder answers instead).
// text: UTF-8 as a QString.
bool AskYesNo(QWidget* parent, const QString& text);

}  // namespace orvalis::config
