/*
 * Holds the items and the selected index, and works out arrow-key moves and cell places without
 * drawing anything.
 */
#include "core/RadioGroup.h"

#include <algorithm>

namespace orvalis::manager {

RadioGroup::RadioGroup(std::vector<std::string> items, int columns, int itemIndex)
    : items_(std::move(items)), columns_(std::max(1, columns)), itemIndex_(-1) {
    // An index outside the items leaves the -1 set above: nothing is selected.
    Select(itemIndex);
}

bool RadioGroup::Select(int index) {
    if (index < 0 || index >= Count()) return false;
    itemIndex_ = index;
    return true;
}

int RadioGroup::Neighbour(int index, int step) const {
    if (Count() == 0) return -1;
    const int next = (index + step) % Count();
    // The remainder keeps its sign: from item 0 of 4, step -1 gives -1, which becomes 3.
    return next < 0 ? next + Count() : next;
}

std::vector<Rect> RadioGroup::Arrange(int width, int height, int textHeight) const {
    std::vector<Rect> cells;
    if (items_.empty()) return cells;
    // Rounded up, so 5 items in 2 columns make columns of 3 and 2.
    const int perColumn = (Count() + columns_ - 1) / columns_;
    const int cellWidth = (width - 10) / columns_;
    const int below = height - textHeight - 5;
    const int cellHeight = below / perColumn;
    // Half the leftover pixels go above the rows: height 100, caption 15 and 3 rows give 80 below,
    // cells of 26 and top 16 + 1 = 17.
    const int top = textHeight + 1 + (below % perColumn) / 2;
    for (int i = 0; i < Count(); ++i)
        cells.push_back({(i / perColumn) * cellWidth + 8, (i % perColumn) * cellHeight + top, cellWidth, cellHeight});
    return cells;
}

}  // namespace orvalis::manager
