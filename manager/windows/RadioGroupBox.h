// A radio group: a captioned box of radio buttons in columns, exactly one of
// them selected. The rules (selection and arrangement) are RadioGroup's.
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

    int itemIndex() const { return rules_.itemIndex(); }
    // Selects an item without raising clicked().
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

signals:
    // The operator chose an item, by mouse or keyboard.
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(int index);
    void arrange();

    RadioGroup rules_;
    QButtonGroup* group_ = nullptr;
    std::vector<QRadioButton*> buttons_;
};

} // namespace orvalis::manager
