#include "settings/EditRoutes.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include "settings/TextRules.h"
#include "qtcore/QStringCodePage.h"

namespace orvalis::config {

namespace {

enum class EditKey { Paste, Cut, Backspace, Delete, Text, Other };

// The keys the rules handle; every other one is the Qt widget's (caret
// movement, selection, copying, the list's drop-down).
EditKey ClassifyKey(const QKeyEvent& event) {
    // Shortcuts come before the modifier test, which would turn Ctrl+V into Other.
    if (event.matches(QKeySequence::Paste)) return EditKey::Paste;
    if (event.matches(QKeySequence::Cut)) return EditKey::Cut;
    const Qt::KeyboardModifiers plain = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (plain != Qt::NoModifier) return EditKey::Other;
    if (event.key() == Qt::Key_Backspace) return EditKey::Backspace;
    if (event.key() == Qt::Key_Delete) return EditKey::Delete;
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isPrint()) return EditKey::Text;
    return EditKey::Other;
}

}  // namespace

// The connection ends with the editor, but the lambda holds this, so the object must outlive the
// editor's last text change.
EditRoutes::EditRoutes(QLineEdit* editor, Field& field) : editor_(editor), field_(field), shown_(editor->text()) {
    QObject::connect(editor_, &QLineEdit::textChanged, editor_,
                     [this](const QString& text) { ChangedPastTheRoutes(text); });
}

template <typename Edit>
void EditRoutes::Run(const QString& shown, Edit edit, int caret) {
    TextRules& rules = field_.Load(shown);
    // An explicit caret, as from a drop or a middle click, wins over the editor's selection, which
    // is then not replaced.
    if (caret >= 0)
        rules.Select(static_cast<std::size_t>(caret));
    else if (editor_->hasSelectedText())
        rules.Select(static_cast<std::size_t>(editor_->selectionStart()),
                     static_cast<std::size_t>(editor_->selectionLength()));
    else
        rules.Select(static_cast<std::size_t>(editor_->cursorPosition()));
    // Type sets this flag; clearing it before the edit and testing it once afterwards gives a
    // single beep, however many characters of a paste are refused.
    refused_ = false;
    edit(rules);
    field_.Show();
    if (refused_) QApplication::beep();
}

void EditRoutes::Type(TextRules& rules, const QString& text) {
    for (const QChar ch : text) {
        // A "?" from the conversion counts as a substitute unless "?" itself was typed.
        // Unprintable characters, such as a line break in a paste, are refused as well.
        const std::string bytes = app::ToWindows1252(QString(ch));
        // A character that Windows-1252 lacks cannot stand in the field.
        const bool representable = ch.isPrint() && bytes.size() == 1 && (bytes[0] != '?' || ch == u'?');
        // The loop goes on after a refusal, so the rest of a paste is still typed.
        if (!representable || !rules.Type(bytes[0])) refused_ = true;
    }
}

void EditRoutes::ShowText(const TextRules& rules, bool selectionShown, const std::function<void()>& alsoShow) {
    // Raised before the first write, because setText emits textChanged at once and
    // ChangedPastTheRoutes would take it for an outside edit.
    showing_ = true;
    if (alsoShow) alsoShow();
    const QString text = app::FromWindows1252(rules.Text());
    // setText drops the selection and moves the cursor to the end, so both are set after it.
    if (editor_->text() != text) editor_->setText(text);
    if (selectionShown && rules.SelectionLength() > 0)
        editor_->setSelection(static_cast<int>(rules.Caret()), static_cast<int>(rules.SelectionLength()));
    else
        editor_->setCursorPosition(static_cast<int>(rules.Caret()));
    // Read back from the editor, which may have shortened the text, so that the next replay starts
    // from what really stood there.
    shown_ = editor_->text();
    showing_ = false;
}

bool EditRoutes::Key(QKeyEvent& event) {
    const QString shown = editor_->text();
    switch (ClassifyKey(event)) {
    case EditKey::Paste: Run(shown, [this](TextRules& r) { Type(r, QApplication::clipboard()->text()); }); return true;
    case EditKey::Cut:
        // Delete also serves the Delete key, so without this test a cut with nothing selected
        // would act like that key.
        if (!editor_->hasSelectedText()) return true;
        // Copied before Run, while the editor still holds the selected text.
        editor_->copy();
        Run(shown, [](TextRules& r) { r.Delete(); });
        return true;
    case EditKey::Backspace: Run(shown, [](TextRules& r) { r.Backspace(); }); return true;
    case EditKey::Delete: Run(shown, [](TextRules& r) { r.Delete(); }); return true;
    case EditKey::Text: Run(shown, [this, &event](TextRules& r) { Type(r, event.text()); }); return true;
    case EditKey::Other: break;
    }
    return false;
}

void EditRoutes::InputMethod(QInputMethodEvent& event) {
    // The text being composed is not shown; what the input method commits
    // is typed.
    const QString commit = event.commitString();
    // An event that carries only text in composition makes no edit, but is accepted too.
    if (!commit.isEmpty()) Run(editor_->text(), [this, &commit](TextRules& r) { Type(r, commit); });
    event.accept();
}

bool EditRoutes::MouseRelease(QMouseEvent& event) {
    if (event.button() != Qt::MiddleButton) return false;
    const QClipboard* clipboard = QApplication::clipboard();
    // The middle button counts as handled even where the platform has no selection clipboard or
    // the editor is read-only.
    if (!clipboard->supportsSelection() || editor_->isReadOnly()) return true;
    const QString text = clipboard->text(QClipboard::Selection);
    const int caret = editor_->cursorPositionAt(event.position().toPoint());
    Run(
        editor_->text(), [this, &text](TextRules& r) { Type(r, text); }, caret);
    return true;
}

bool EditRoutes::Drop(QDropEvent& event) {
    const QString text = event.mimeData() ? event.mimeData()->text() : QString();
    // The drag source learns from ignore() that nothing was taken, yet the drop still counts as
    // handled.
    if (text.isEmpty() || editor_->isReadOnly()) {
        event.ignore();
        return true;
    }
    event.acceptProposedAction();
    const int caret = editor_->cursorPositionAt(event.position().toPoint());
    Run(
        editor_->text(), [this, &text](TextRules& r) { Type(r, text); }, caret);
    return true;
}

void EditRoutes::ChangedPastTheRoutes(const QString& text) {
    if (showing_ || field_.TookChange()) return;
    // The edit that turns shown_ into text: the longest common end first, so
    // that an ambiguous insertion lands at its first possible place.
    const qsizetype before = shown_.size(), after = text.size();
    // For "1234" changed to "1294" the common end is "4" (1) and the common start "12" (2), so one
    // character is replaced by "9". For "11" changed to "111" the end takes both old characters,
    // and the new "1" lands at 0.
    qsizetype end = 0;
    while (end < before && end < after && shown_[before - 1 - end] == text[after - 1 - end]) ++end;
    // Stopping short of the common end keeps a character from being counted in both parts.
    qsizetype start = 0;
    while (start < before - end && start < after - end && shown_[start] == text[start]) ++start;
    const qsizetype replaced = before - end - start;
    const QString inserted = text.mid(start, after - end - start);
    Run(
        shown_,
        [&](TextRules& r) {
            // Run only placed a caret, so the replaced part is selected here; the editor's own
            // selection belongs to the new text, not to shown_.
            r.Select(static_cast<std::size_t>(start), static_cast<std::size_t>(replaced));
            if (!inserted.isEmpty())
                Type(r, inserted);
            else if (replaced > 0)
                r.Delete();
        },
        static_cast<int>(start));
}

}  // namespace orvalis::config
