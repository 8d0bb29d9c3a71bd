#pragma once
// OrvalisManager's start-up in its QApplication, as main() does it, for the
// program and for the start-up benchmark alike.

namespace orvalis::manager {

// The Qt translations, the application's name and its window icon. Needs the
// QApplication.
void SetUpApplication();

}  // namespace orvalis::manager
