#include "windows/RadioGroupBox.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <algorithm>

namespace orvalis::manager {

namespace {
std::vector<std::string> utf8(const QStringList& items) {
    std::vector<std::string> result;
    for (const QString& item : items) result.push_back(item.toStdString());
    return result;
}
} // namespace

RadioGroupBox::RadioGroupBox(const QString& caption, const QStringList& items, int columns, int itemIndex,
                             QWidget* parent)
    : QGroupBox(caption, parent), rules_(utf8(items), columns, itemIndex), group_(new QButtonGroup(this)) {
    setAccessibleName(caption.trimmed());
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setAccessibleName(items[i]);
        group_->addButton(button, i);
        buttons_.push_back(button);
    }
    if (QRadioButton* selected = button(rules_.itemIndex())) selected->setChecked(true);
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroupBox::choose);
    arrange();
}

QRadioButton* RadioGroupBox::button(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)]
                                                                  : nullptr;
}

void RadioGroupBox::setItemIndex(int index) {
    if (rules_.select(index)) button(index)->setChecked(true);
}

void RadioGroupBox::choose(int index) {
    if (!rules_.select(index)) return;
    emit clicked();
}

void RadioGroupBox::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrange();
}

void RadioGroupBox::arrange() {
    // The items start below the caption; where the style draws the caption
    // above the frame, below the frame's top line too.
    const int captionHeight = std::max(fontMetrics().height(), contentsRect().top() - 1);
    const std::vector<Rect> cells = rules_.arrange(width(), height(), captionHeight);
    for (std::size_t i = 0; i < cells.size(); ++i)
        buttons_[i]->setGeometry(cells[i].x, cells[i].y, cells[i].width, cells[i].height);
}

} // namespace orvalis::manager
