// What a screen reader reads of the traffic log's view (LogViewAccessible):
// the log's text as shown, without the entries' times, lines joined by LF.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace orvalis::manager {

// The accessibility factory that gives a LogView its interface (for
// QAccessible::installFactory); null for any other object.
QAccessibleInterface* AccessibleLogView(const QString& className, QObject* object);

} // namespace orvalis::manager
