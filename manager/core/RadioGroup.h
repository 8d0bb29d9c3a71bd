// The rules of a radio group: a captioned set of items of which one is
// selected, arranged in columns.
#pragma once

#include <string>
#include <vector>

namespace orvalis::manager {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

class RadioGroup {
public:
    RadioGroup(std::vector<std::string> items, int columns, int itemIndex);

    int Count() const { return static_cast<int>(items_.size()); }
    const std::vector<std::string>& Items() const { return items_; }
    int Columns() const { return columns_; }

    int ItemIndex() const { return itemIndex_; }
    // Selects `index`; one outside the items leaves the selection as it is
    // and returns false.
    bool Select(int index);
    // The item that an arrow key moves to from `index`: `step` items on
    // (-1 back), past the last item round to the first and back.
    int Neighbour(int index, int step) const;

    // Places of the items inside a group of `width` x `height` whose caption
    // is `textHeight` high. Items run down each column first; every cell has
    // the same size, the columns share the width less 10 pixels of border,
    // the rows share the height below the caption, and the rows sit centred
    // in what the division leaves over.
    std::vector<Rect> Arrange(int width, int height, int textHeight) const;

private:
    std::vector<std::string> items_;
    int columns_;
    int itemIndex_;
};

}  // namespace orvalis::manager
