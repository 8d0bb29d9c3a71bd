#pragma once
// A drop-down list of fixed entries with an editable text, keeping the rules
// of ListSelection: setting the index raises no change event; every change
// of the index by the operator (pick, typing, erasing) raises Change.

#include <string>
#include <vector>

#include <QComboBox>

#include "ListSelection.h"

namespace orvalis::config {

class ListCombo : public QComboBox {
    Q_OBJECT
public:
    ListCombo(std::vector<std::string> entries, QWidget* parent = nullptr);

    void SetItemIndex(int index);
    int ItemIndex() const { return model_.ItemIndex(); }

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void picked(int index);
    void typeText(const QString& text);
    void takeCaret();
    void display();

    ListSelection model_;
    bool displaying_ = false;
};

}  // namespace orvalis::config
