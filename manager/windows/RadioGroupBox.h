// A radio group: a captioned box of radio buttons in columns, exactly one of
// them selected. The rules (selection, arrows, arrangement) are RadioGroup's.
// The checked button is the selection: whatever checks another one (a click,
// Space, an arrow key, the accessibility interface's press or toggle) runs
// Clicked(), as a click does; only SetItemIndex() does not. The group is one
// tab stop, its checked button.
#pragma once

#include "core/RadioGroup.h"

#include <QGroupBox>

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace orvalis::manager {

class RadioGroupBox : public QGroupBox {
    Q_OBJECT
public:
    RadioGroupBox(const QString& caption, const QStringList& items, int columns, int itemIndex,
                  QWidget* parent = nullptr);

    int ItemIndex() const;
    // Selects an item without raising Clicked().
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;

signals:
    // The operator chose an item, by mouse or keyboard.
    void Clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Checked(int index);
    void Arrange();
    void SetTabStop();

    RadioGroup rules_;
    QButtonGroup* group_ = nullptr;
    std::vector<QRadioButton*> buttons_;
    bool setting_ = false;  // SetItemIndex at work
};

}  // namespace orvalis::manager
