#pragma once
// The one error box of OrvalisConfig, and the Windows-1252 boundary between
// the record's 8-bit texts and the widgets.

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

QString FromWindows1252(const std::string& bytes);
std::string ToWindows1252(const QString& text);

}  // namespace orvalis::config
