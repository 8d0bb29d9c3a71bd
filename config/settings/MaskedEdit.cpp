#include "MaskedEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "EditKeys.h"
#include "Text1252.h"

namespace orvalis::config {

MaskedEdit::MaskedEdit(std::string_view mask, QWidget* parent) : QLineEdit(parent), model_(mask) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    display();
}

void MaskedEdit::SetText(const std::string& text) {
    model_.SetText(text);
    display();
}

void MaskedEdit::takeCaret() {
    if (hasSelectedText())
        model_.Select(static_cast<std::size_t>(selectionStart()), static_cast<std::size_t>(selectionLength()));
    else
        model_.Select(static_cast<std::size_t>(cursorPosition()));
}

void MaskedEdit::display() {
    const QString content = FromWindows1252(model_.Text());
    if (text() != content) setText(content);
    setCursorPosition(static_cast<int>(model_.Caret()));
}

void MaskedEdit::typeText(const QString& text) {
    takeCaret();
    for (const QChar ch : text) {
        const std::string bytes = ToWindows1252(QString(ch));
        // A character that Windows-1252 lacks cannot stand in the field.
        const bool representable = bytes.size() == 1 && (bytes[0] != '?' || ch == u'?');
        if (!representable || !model_.Type(bytes[0])) QApplication::beep();
    }
    display();
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (ClassifyKey(*event)) {
    case EditKey::Paste:
        typeText(QApplication::clipboard()->text());
        return;
    case EditKey::Cut:
        if (!hasSelectedText()) return;
        copy();
        [[fallthrough]];  // and empty the selection
    case EditKey::Backspace:
    case EditKey::Delete:
        takeCaret();
        event->key() == Qt::Key_Backspace ? model_.Backspace() : model_.Delete();
        display();
        return;
    case EditKey::Text:
        typeText(event->text());
        return;
    case EditKey::Other:
        break;
    }
    // Moving the caret, selecting and copying are the line edit's; whatever
    // else it might do to the text is undone, so the content stays the mask's.
    QLineEdit::keyPressEvent(event);
    if (text() != FromWindows1252(model_.Text())) {
        const int caret = cursorPosition();
        setText(FromWindows1252(model_.Text()));
        setCursorPosition(caret);
    }
}

void MaskedEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) typeText(event->commitString());
    event->accept();
}

}  // namespace orvalis::config
