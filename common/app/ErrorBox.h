#pragma once
// The one error box of every window program: the message with its full stop
// (text/FullStop.h), the program's title as caption, an error icon and an OK
// button, as plain text (a message may carry a board's or an operator's
// text, never to be read as markup).

#include <functional>
#include <string>

#include <QString>

class QWidget;

namespace orvalis::app {

// Shows the box, modal over parent. message: Windows-1252 text; title: the
// program's title.
void ShowErrorBox(QWidget* parent, const QString& title, const std::string& message);

// While an observer is installed it is told the caption and the text of every
// box instead of the box being shown (tests install one so that no modal box
// waits for a click). Returns the observer it replaces.
using ErrorBoxObserver = std::function<void(const QString& caption, const QString& text)>;
ErrorBoxObserver SetErrorBoxObserver(ErrorBoxObserver observer);

}  // namespace orvalis::app
