/*
 * Builds the radio buttons of the box and keeps three things in step: the checked button, the
 * index held by rules_ and the tab stop. A button's id in group_ is its index in buttons_ and in
 * the rules, so the three are used interchangeably. A click, an arrow key or SetItemIndex() ends
 * in a button being checked, and the group's idToggled signal then leads to Checked(), which does
 * the rest. While setting_ is up, Checked() stays silent towards the owner.
 */
#include "windows/RadioGroupBox.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

namespace orvalis::manager {

namespace {
std::vector<std::string> Utf8(const QStringList& items) {
    std::vector<std::string> result;
    for (const QString& item : items) result.push_back(item.toStdString());
    return result;
}
}  // namespace

RadioGroupBox::RadioGroupBox(const QString& caption, const QStringList& items, int columns, int itemIndex,
                             QWidget* parent)
    : QGroupBox(caption, parent), rules_(Utf8(items), columns, itemIndex), group_(new QButtonGroup(this)) {
    setAccessibleName(caption.trimmed());
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setAccessibleName(items[i]);
        button->installEventFilter(this);
        group_->addButton(button, i);
        buttons_.push_back(button);
    }
    // Checked before the signal is connected, so construction raises no Clicked(); SetTabStop() is
    // called below for the same reason, as Checked() has not run.
    if (QRadioButton* selected = Button(rules_.ItemIndex())) selected->setChecked(true);
    // A change toggles two buttons, one off and one on; only the one going on counts, or each
    // choice would be handled twice.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) Checked(id);
    });
    SetTabStop();
    Arrange();
}

int RadioGroupBox::ItemIndex() const { return group_->checkedId(); }

QRadioButton* RadioGroupBox::Button(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

void RadioGroupBox::SetItemIndex(int index) {
    if (!rules_.Select(index)) return;
    // setChecked() emits its signal before it returns, so Checked() runs while the flag is still
    // up.
    setting_ = true;
    Button(index)->setChecked(true);
    setting_ = false;
}

void RadioGroupBox::Checked(int index) {
    rules_.Select(index);
    SetTabStop();
    if (!setting_) emit Clicked();
}

void RadioGroupBox::SetTabStop() {
    // Tab lands on the checked item; the others take the focus by click.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFocusPolicy(static_cast<int>(i) == ItemIndex() ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RadioGroupBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
    // The arrow keys move the checked item, round the group, as on the
    // desktop; the item checked runs the handler.
    int step = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: step = 1; break;
    default: return QGroupBox::eventFilter(watched, event);
    }
    const auto at = std::find(buttons_.begin(), buttons_.end(), watched);
    if (at == buttons_.end()) return QGroupBox::eventFilter(watched, event);
    // The step is taken from the button that received the key, not from the checked one.
    QRadioButton* next = Button(rules_.Neighbour(static_cast<int>(at - buttons_.begin()), step));
    next->setChecked(true);
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // Swallows the key, or the button's own arrow handling would move a second time.
    return true;
}

void RadioGroupBox::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Arrange();
}

void RadioGroupBox::Arrange() {
    // The items start below the caption; where the style draws the caption
    // above the frame, below the frame's top line too.
    const int captionHeight = std::max(fontMetrics().height(), contentsRect().top() - 1);
    const std::vector<Rect> cells = rules_.Arrange(width(), height(), captionHeight);
    for (std::size_t i = 0; i < cells.size(); ++i)
        buttons_[i]->setGeometry(cells[i].x, cells[i].y, cells[i].width, cells[i].height);
}

}  // namespace orvalis::manager
