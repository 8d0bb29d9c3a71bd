// The console's title and its error box (app/ErrorBox.h with that title as
// caption).
#pragma once

#include <string>

class QWidget;

namespace orvalis::manager {

// The application title, the caption of every error box.
inline constexpr const char* kApplicationTitle = "Dravik Orvalis Manager";

// `message` is Windows-1252 text.
void ShowErrorBox(QWidget* parent, const std::string& message);

}  // namespace orvalis::manager
