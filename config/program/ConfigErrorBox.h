#pragma once
// OrvalisConfig's title and its error box (app/ErrorBox.h with that title as
// caption), used by every window.

#include <string>

class QWidget;

namespace orvalis::config {

inline constexpr const char* kApplicationTitle = "Orvalis Line, Ethernet Config";

// message: Windows-1252 text.
void ShowErrorBox(QWidget* parent, const std::string& message);

}  // namespace orvalis::config
