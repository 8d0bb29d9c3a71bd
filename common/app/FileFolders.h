#pragma once
// Where a program's file dialogs start: in the folder the user last chose a
// file in for that kind of file ("<program>/<kind>", remembered in the
// user's settings), else in Documents:
// never in the working folder, which from the Start menu is the
// installation's (not writable for a normal user).

#include <QString>

namespace orvalis::app {

// The path a save dialog for `kind` starts with: `fileName` in that folder.
QString StartPath(const QString& kind, const QString& fileName);
// Remembers the folder of `chosen` (a file's path) for `kind`; an empty
// path (the dialog cancelled) changes nothing.
void RememberFolder(const QString& kind, const QString& chosen);

}  // namespace orvalis::app
