#pragma once
// Places of OrvalisConfig's windows on the screen, with no widgets: a design
// place (centred, over the main window, where the operator left it) is kept
// when the window fits there in the screen's available area.

namespace orvalis::config {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
};

struct Area {
    Point topLeft;
    Size size;
};

// The window (outer size `outer`) at `design` when it fits there in
// `available`; otherwise moved just enough to fit, and, along a side where it
// is larger than the area, to the area's top or left edge.
constexpr Point FitOnScreen(const Area& available, Point design, Size outer) {
    const auto fit = [](int at, int size, int start, int room) {
        if (size >= room) return start;
        if (at + size > start + room) at = start + room - size;
        return at < start ? start : at;
    };
    return {fit(design.x, outer.width, available.topLeft.x, available.size.width),
            fit(design.y, outer.height, available.topLeft.y, available.size.height)};
}

}  // namespace orvalis::config
