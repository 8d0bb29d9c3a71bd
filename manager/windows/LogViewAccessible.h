// What a screen reader reads of the traffic log's view (LogViewAccessible):
// the log's text as shown (the entries' times too while they are shown),
// lines joined by LF;
// and what it is told of the log's changes, each as the event class Qt's
// accessibility bridges take its type for (an append or typing as an insert
// of its text, a clear as a removal).
#pragma once

#include "core/TrafficLog.h"

#include <QString>

#include <cstddef>
#include <functional>

class QAccessibleEvent;
class QAccessibleInterface;
class QObject;

namespace orvalis::manager {

class LogView;

// The accessibility factory that gives a LogView its interface (for
// QAccessible::installFactory); null for any other object.
QAccessibleInterface* AccessibleLogView(const QString& className, QObject* object);

// While a listener is installed it is told every announcement below instead
// of Qt's accessibility, which hears them only while a client (a screen
// reader) listens; tests install one, as the offscreen platform has no
// client. Returns the listener it replaces.
using AccessibilityListener = std::function<void(QAccessibleEvent* event)>;
AccessibilityListener SetAccessibilityListener(AccessibilityListener listener);

// Whether anyone hears the announcements: the view makes none otherwise.
bool AccessibilityListening();

// After `entry` was appended, which wrote the lines from `firstLine` on
// (the empty log's one line when `tookEmptyLine`, else new lines after the
// last).
void AnnounceAppend(LogView* view, std::size_t entry, std::size_t firstLine, bool tookEmptyLine);
// After `text` (as shown) was typed or pasted at `at`.
void AnnounceInsert(LogView* view, LogPos at, const QString& text);
// After the text shown as `text` was erased from `at` on.
void AnnounceRemoval(LogView* view, LogPos at, const QString& text);
// After the entries' times were shown or hidden.
void AnnounceTimes(LogView* view);
// After any other change of the log; with `announced` the change is one
// that AnnounceInsert or AnnounceRemoval announces.
void AnnounceChange(LogView* view, bool announced);

}  // namespace orvalis::manager
