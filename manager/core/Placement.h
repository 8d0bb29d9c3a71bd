// Where the console window goes on the screen.
#pragma once

namespace orvalis::manager {

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Place {
    int x = 0;
    int y = 0;
    bool operator==(const Place&) const = default;
};

// A window of outer size `width` x `height` takes its design place when it
// fits there in the screen's available area; otherwise it moves just enough
// to fit, and, along a side where it is larger than the area, to the area's
// top or left edge.
constexpr Place PlaceOnScreen(const ScreenArea& available, Place design, int width, int height) {
    const auto fit = [](int at, int size, int start, int room) {
        if (size >= room) return start;
        if (at + size > start + room) at = start + room - size;
        return at < start ? start : at;
    };
    return {fit(design.x, width, available.x, available.width), fit(design.y, height, available.y, available.height)};
}

} // namespace orvalis::manager
