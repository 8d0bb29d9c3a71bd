#pragma once
// The frame the system draws around a top-level window, as it stands once
// the window is shown: outer rectangle less client area, per side, in device
// pixels. A toolkit's own reckoning of it can fall short (wine draws a fixed
// window's border where Qt reckons none), and a window fitted to the work
// area by that reckoning ends past the screen's edges.

#include <cstdint>

namespace orvalis::system {

struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// `window`: the native window (an HWND on Windows). False where the system
// does not say (POSIX: the window manager's frame is the toolkit's to know),
// or for a window that is not there.
bool NativeFrameMargins(std::uintptr_t window, FrameMargins& margins);

}  // namespace orvalis::system
