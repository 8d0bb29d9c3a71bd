#pragma once
// OrvalisManager's start-up in its QApplication, as main() does it.

namespace orvalis::manager {

// The Qt translations, the application's name and its window icon (set once
// the event loop runs). Needs the QApplication.
void SetUpApplication();

}  // namespace orvalis::manager
