// The frame of a window from the window manager's own rectangles.

#include "system/WindowFrame.h"

#include <windows.h>

namespace orvalis::system {

bool NativeFrameMargins(std::uintptr_t window, FrameMargins& margins) {
    const HWND hwnd = reinterpret_cast<HWND>(window);
    RECT outer, client;
    if (!::IsWindow(hwnd) || !::GetWindowRect(hwnd, &outer) || !::GetClientRect(hwnd, &client)) return false;
    POINT origin{0, 0};
    if (!::ClientToScreen(hwnd, &origin)) return false;
    margins = {origin.x - outer.left, origin.y - outer.top, outer.right - (origin.x + client.right),
               outer.bottom - (origin.y + client.bottom)};
    return true;
}

}  // namespace orvalis::system
