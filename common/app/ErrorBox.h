#pragma once
// The one error box of every window program: the message with its full stop
// (text/FullStop.h), the program's title as caption, an error icon and an OK
// button, as plain text (a message may carry a board's or an operator's
// text, never to be read as markup).

#include <string>

#include <QString>

class QWidget;

namespace orvalis::app {

// Shows the box, modal over parent (app/Questions.h: a test's responder
// gets it instead). message: Windows-1252 text; title: the program's title.
void ShowErrorBox(QWidget* parent, const QString& title, const std::string& message);

}  // namespace orvalis::app
