/*
 * Sorts key presses into edit actions; paste and cut are matched first, because their shortcuts
 * carry modifiers that the later test would turn into Other.
 */
#include "EditKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace orvalis::config {

EditKey ClassifyKey(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Paste)) return EditKey::Paste;
    if (event.matches(QKeySequence::Cut)) return EditKey::Cut;
    // Shift and the keypad flag are masked out, since capitals and keypad digits carry them.
    const Qt::KeyboardModifiers plain = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (plain != Qt::NoModifier) return EditKey::Other;
    if (event.key() == Qt::Key_Backspace) return EditKey::Backspace;
    if (event.key() == Qt::Key_Delete) return EditKey::Delete;
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isPrint()) return EditKey::Text;
    return EditKey::Other;
}

}  // namespace orvalis::config
