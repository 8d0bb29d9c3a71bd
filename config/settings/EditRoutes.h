#pragma once
// The one way into a one-line field with rules (the masked edit, the list
// box): every route that can change what the field's editor shows is led
// through the field's TextRules, and the editor then shows exactly what the
// rules hold. The editor's text is the field's only content; nothing keeps
// a copy that a route could pass by.
//
// The routes: keys (typing, Backspace, Delete, Ctrl+V, Ctrl+X), the input
// method's committed text, the middle-click paste of the X selection, drag
// and drop, and any change made past these (the accessibility interface's
// set-text, insert-text and delete-text, QLineEdit::setText from code, the
// line edit's own editing keys). Such a change is read as the edit that
// turns the text shown before into the new one - the characters replaced and
// those put in their place - and replayed through the rules: the replaced
// ones selected, the new ones typed (or, when there are none, the selection
// deleted). Where the place of an insertion is ambiguous (inside a run of
// equal characters) it is taken at the first place it can be.

#include <functional>

#include <QString>

class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;

namespace orvalis::config {

class TextRules;

class EditRoutes {
public:
    // What the routes act on; implemented by the field's widget.
    class Field {
    public:
        // The rules, loaded with `text` as the field's content (and, for a
        // list box, the entry the box shows).
        virtual TextRules& Load(const QString& text) = 0;
        // Shows what the rules hold in the editor (through ShowText) and
        // reports what changed (a list box's change event).
        virtual void Show() = 0;
        // Given a change past the routes first: true when it is the field's
        // own (a list box's entry picked by the combo box) and handled.
        virtual bool TookChange() { return false; }

    protected:
        ~Field() = default;
    };

    EditRoutes(QLineEdit* editor, Field& field);

    // Each returns true when it has handled the event; an event it leaves
    // goes to the Qt widget, and whatever that changes comes back through
    // the editor's textChanged.
    bool Key(QKeyEvent& event);
    void InputMethod(QInputMethodEvent& event);
    bool MouseRelease(QMouseEvent& event);  // the middle button pastes the X selection
    bool Drop(QDropEvent& event);

    // Puts the rules' text and caret into the editor, and their selection
    // when selectionShown; before that runs alsoShow (a list box's entry),
    // whose changes to the editor are no route either.
    void ShowText(const TextRules& rules, bool selectionShown, const std::function<void()>& alsoShow = {});

private:
    // Loads the rules with `shown`, the caret at `caret` (or the editor's own
    // caret and selection, when negative), runs edit, shows the result.
    template <typename Edit>
    void Run(const QString& shown, Edit edit, int caret = -1);
    void Type(TextRules& rules, const QString& text);
    void ChangedPastTheRoutes(const QString& text);

    QLineEdit* editor_;
    Field& field_;
    QString shown_;  // what ShowText last put into the editor
    bool showing_ = false;
    bool refused_ = false;
};

}  // namespace orvalis::config
