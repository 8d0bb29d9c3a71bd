// A number field: a text with up and down buttons whose rules are those of
// NumberField. The widget forwards typing, steps and the loss of focus.
#pragma once

#include "core/NumberField.h"

#include <QAbstractSpinBox>

namespace orvalis::manager {

class NumberEdit : public QAbstractSpinBox {
public:
    NumberEdit(int minimum, int maximum, int value, QWidget* parent = nullptr);

    // The integer the text spells, else the minimum (not clamped).
    int Value() const;
    void SetMaximum(int maximum);
    int Maximum() const { return rules_.Maximum(); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ShowRules();

    NumberField rules_;
};

}  // namespace orvalis::manager
