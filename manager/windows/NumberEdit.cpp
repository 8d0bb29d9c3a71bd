#include "windows/NumberEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace orvalis::manager {

NumberEdit::NumberEdit(int minimum, int maximum, int value, QWidget* parent)
    : QAbstractSpinBox(parent), rules_(minimum, maximum, value) {
    setAccelerated(false);
    setKeyboardTracking(true);
    ShowRules();
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { rules_.SetText(text.toStdString()); });
}

int NumberEdit::Value() const { return rules_.Value(); }

void NumberEdit::SetMaximum(int maximum) { rules_.SetMaximum(maximum); }

void NumberEdit::ShowRules() {
    const QString text = QString::fromStdString(rules_.Text());
    if (lineEdit()->text() != text) lineEdit()->setText(text);
}

void NumberEdit::stepBy(int steps) {
    if (steps == 0) return;
    rules_.Step(steps > 0 ? 1 : -1);
    ShowRules();
}

QValidator::State NumberEdit::validate(QString& input, int&) const {
    for (const QChar c : input)
        if (c.unicode() > 0x7F || !NumberField::AcceptsCharacter(static_cast<char>(c.unicode())))
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

// Both directions always: a step from a number beyond a limit brings it in.
QAbstractSpinBox::StepEnabled NumberEdit::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    rules_.Leave();
    ShowRules();
    QAbstractSpinBox::focusOutEvent(event);
}

// Steps are the up and down keys and buttons, one at a time: the page keys
// and the wheel do not step.
void NumberEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void NumberEdit::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace orvalis::manager
