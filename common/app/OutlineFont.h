#pragma once
// The face a fixed window's text is drawn in: the first of a list that the
// system has as an outline face. A bitmap face of the same name (wine's "MS
// Sans Serif") scales badly above 96 dpi and draws greyed captions, so it is
// passed over for the next face of the list.

#include <QFont>
#include <QStringList>

class QWidget;

namespace orvalis::app {

// `families` from the first that is present as an outline face on, at
// `pixelSize`; the whole list where none is (the system then picks).
QFont OutlineFont(const QStringList& families, int pixelSize);

// Each push button of `window` whose caption (and 8 pixels of margin) is
// wider than the button in its font gets that font a pixel smaller until it
// fits, down to `smallest` pixels; the others keep the window's font.
void FitButtonCaptions(QWidget* window, int smallest);

}  // namespace orvalis::app
