#pragma once
// A drop-down list of fixed entries with an editable text, keeping the rules
// of ListSelection: setting the index raises no change event; every change
// of the index by the operator (pick, typing, erasing, by any route) raises
// Change. What the box shows (its entry and its text) is its only state:
// every route into its editor goes through the rules (EditRoutes).

#include <string>
#include <vector>

#include <QComboBox>

#include "settings/EditRoutes.h"
#include "settings/ListSelection.h"

namespace orvalis::config {

class ListCombo : public QComboBox, private EditRoutes::Field {
    Q_OBJECT
public:
    ListCombo(std::vector<std::string> entries, QWidget* parent = nullptr);

    void SetItemIndex(int index);
    int ItemIndex() const { return currentIndex(); }

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // EditRoutes::Field
    TextRules& Load(const QString& text) override;
    void Show() override;
    bool TookChange() override;

    void Show(bool raiseChange);
    void Picked(int index);

    // The rules at work during one edit; loaded from what is shown each time.
    ListSelection rules_;
    EditRoutes routes_;
    int shownIndex_ = -1;  // the entry as last shown, to tell a change
    bool showing_ = false;
};

}  // namespace orvalis::config
