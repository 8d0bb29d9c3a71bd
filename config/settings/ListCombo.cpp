#include "ListCombo.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "EditKeys.h"
#include "Text1252.h"

namespace orvalis::config {

ListCombo::ListCombo(std::vector<std::string> entries, QWidget* parent)
    : QComboBox(parent), model_(std::move(entries)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    for (const std::string& entry : model_.Entries()) addItem(FromWindows1252(entry));
    // The combo box would select an entry whose text the edit matches when
    // editing ends; here only the operator's keys and picks select.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    lineEdit()->setAcceptDrops(false);
    lineEdit()->setDragEnabled(false);
    connect(this, &QComboBox::currentIndexChanged, this, &ListCombo::picked);
    display();
}

void ListCombo::SetItemIndex(int index) {
    model_.SetItemIndex(index);
    display();
}

void ListCombo::picked(int index) {
    // The drop-down list, the arrow keys and the wheel change the index.
    if (displaying_) return;
    const bool changed = model_.Pick(index);
    display();
    if (changed) emit Change();
}

void ListCombo::takeCaret() {
    // Without focus the edit shows no selection; the model's is the one.
    if (!hasFocus()) return;
    const QLineEdit* edit = lineEdit();
    if (edit->hasSelectedText())
        model_.Select(static_cast<std::size_t>(edit->selectionStart()),
                      static_cast<std::size_t>(edit->selectionLength()));
    else
        model_.Select(static_cast<std::size_t>(edit->cursorPosition()));
}

void ListCombo::display() {
    displaying_ = true;
    setCurrentIndex(model_.ItemIndex());
    QLineEdit* edit = lineEdit();
    const QString text = FromWindows1252(model_.Text());
    if (edit->text() != text) edit->setText(text);
    if (!hasFocus()) {
        edit->deselect();
        edit->setCursorPosition(0);
    } else if (model_.SelectionLength() > 0) {
        edit->setSelection(static_cast<int>(model_.Caret()), static_cast<int>(model_.SelectionLength()));
    } else {
        edit->setCursorPosition(static_cast<int>(model_.Caret()));
    }
    displaying_ = false;
}

void ListCombo::typeText(const QString& text) {
    takeCaret();
    bool changed = false;
    for (const QChar ch : text) {
        const std::string bytes = ToWindows1252(QString(ch));
        if (bytes.size() == 1) changed = model_.Type(bytes[0]) || changed;
    }
    display();
    if (changed) emit Change();
}

void ListCombo::keyPressEvent(QKeyEvent* event) {
    switch (ClassifyKey(*event)) {
    case EditKey::Paste:
        typeText(QApplication::clipboard()->text());
        return;
    case EditKey::Cut:
        if (!lineEdit()->hasSelectedText()) return;
        lineEdit()->copy();
        [[fallthrough]];  // and erase the selection
    case EditKey::Backspace:
    case EditKey::Delete: {
        takeCaret();
        const bool changed = event->key() == Qt::Key_Backspace ? model_.Backspace() : model_.Delete();
        display();
        if (changed) emit Change();
        return;
    }
    case EditKey::Text:
        typeText(event->text());
        return;
    case EditKey::Other:
        break;
    }
    // Arrow keys, Home/End, F4 and the like are the combo box's; a change of
    // the index arrives through picked(). Any other change to the text is
    // undone, so what shows is always the model's.
    QComboBox::keyPressEvent(event);
    if (lineEdit()->text() != FromWindows1252(model_.Text())) display();
}

void ListCombo::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) typeText(event->commitString());
    event->accept();
}

}  // namespace orvalis::config
