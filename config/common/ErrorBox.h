#pragma once
// The one error box of OrvalisConfig, used by every window.

#include <functional>
#include <string>

#include <QString>

class QWidget;

namespace orvalis::config {

inline constexpr const char* kApplicationTitle = "Orvalis Line, Ethernet Config";

// The message as shown: a full stop is appended when its last character
// sorts after ".".
std::string ErrorBoxText(const std::string& message);

// Shows the error box (application title as caption, error icon, OK, plain
// text). While an observer is installed the box is not shown and the observer
// receives the text instead; tests use this so that no modal box blocks them.
void ShowErrorBox(QWidget* parent, const std::string& message);
using ErrorBoxObserver = std::function<void(const QString& caption, const QString& text)>;
void SetErrorBoxObserver(ErrorBoxObserver observer);

}  // namespace orvalis::config
