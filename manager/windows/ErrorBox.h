// The console's one error box: the message (with a full stop appended when
// its last character sorts after "."), the application title as caption, an
// error icon and an OK button, as plain text.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace orvalis::manager {

// The application title, the caption of every error box.
inline constexpr const char* kApplicationTitle = "Dravik Orvalis Manager";

// `message` is Windows-1252 text.
void ShowErrorBox(QWidget* parent, const std::string& message);

// While an observer is installed it is told the caption and the text of every
// box instead of the box being shown (tests install one so that no modal box
// waits for a click). Returns the observer it replaces.
using ErrorBoxObserver = std::function<void(const QString& caption, const QString& text)>;
ErrorBoxObserver SetErrorBoxObserver(ErrorBoxObserver observer);

} // namespace orvalis::manager
