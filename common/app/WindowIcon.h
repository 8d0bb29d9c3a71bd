#pragma once
// A program's window icon: the icon theme's own where the desktop has one
// of that name (a package installs it there), else the program's own image.

#include <QString>

namespace orvalis::app {

// Sets the application's window icon once the event loop runs, after the
// first window is shown: the first paint does not need it, and the look
// through the icon theme's folders and the loading of the image readers
// would cost the start some milliseconds. The application must exist.
void SetWindowIconAfterStart(const QString& themeName, const QString& resource);

}  // namespace orvalis::app
