// A test helper that drives a program's top-level windows from outside, the
// way a user does: it finds a window by the start of its caption, reports its
// client area, clicks in it and asks it to close (WM_CLOSE).
//   winprobe wait CAPTION TIMEOUT_MS    waits until it is visible and painted, then
//                                       prints "x y width height" of its client area
//   winprobe gone CAPTION TIMEOUT_MS    waits until no such window is visible
//   winprobe click CAPTION X Y          a left click at client coordinates
//   winprobe double-click CAPTION X Y
//   winprobe type CAPTION X Y TEXT      a click at X Y, Ctrl+A, then TEXT's keys
//   winprobe close CAPTION
//   winprobe frame CAPTION              prints the window's outer rectangle, the work
//                                       area and the client area, "left top right bottom"
//                                       each (device pixels)
// Exit status 0 on success, 1 when the window is not there in time, 2 on misuse.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct Search {
    std::wstring prefix;
    HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t caption[512];
    const int n = GetWindowTextW(window, caption, 512);
    if (n >= static_cast<int>(search->prefix.size()) &&
        std::wstring(caption, search->prefix.size()) == search->prefix) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND Find(const std::wstring& prefix) {
    Search search{prefix};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls until the window's presence is `present` or the time is up.
HWND WaitFor(const std::wstring& prefix, bool present, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        HWND window = Find(prefix);
        if ((window != nullptr) == present) return window ? window : HWND(1);
        if (std::chrono::steady_clock::now() >= end) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void Click(HWND window, int x, int y, int times) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    SetForegroundWindow(window);
    SetCursorPos(p.x, p.y);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = static_cast<LONG>((p.x * 65535LL) / (w - 1));
    move.mi.dy = static_cast<LONG>((p.y * 65535LL) / (h - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof move);
    for (int i = 0; i < times; ++i) {
        INPUT press[2]{};
        press[0].type = press[1].type = INPUT_MOUSE;
        press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, press, sizeof(INPUT));
    }
}

void Key(WORD vk, bool up) {
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = vk;
    key.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &key, sizeof key);
}

// Presses the key of each character (and Shift where it needs it).
bool Type(const std::wstring& text) {
    for (wchar_t c : text) {
        const SHORT scan = VkKeyScanW(c);
        if (scan == -1) return false;
        const bool shift = (scan >> 8) & 1;
        if (shift) Key(VK_SHIFT, false);
        Key(LOBYTE(scan), false);
        Key(LOBYTE(scan), true);
        if (shift) Key(VK_SHIFT, true);
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Device pixels at every DPI, as the programs (DPI aware) see them.
    SetProcessDPIAware();
    if (argc < 3) return 2;
    const std::wstring verb = argv[1];
    const std::wstring caption = argv[2];
    const auto number = [&](int i) { return i < argc ? std::wcstol(argv[i], nullptr, 10) : -1L; };

    if (verb == L"wait" || verb == L"gone") {
        const bool present = verb == L"wait";
        HWND window = WaitFor(caption, present, static_cast<int>(number(3)));
        if (!window) return 1;
        if (present) {
            // Returns once the window's thread has handled what was sent and
            // painted what was pending, or after 5 s. Nothing here waits
            // without a limit: UpdateWindow on another process's window
            // sends it WM_PAINT and waits as long as that process takes
            // (the wait for the console's window once hung on it).
            DWORD_PTR ignored;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 5000, &ignored);
            while (GetUpdateRect(window, nullptr, FALSE) && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 1000, &ignored);
            }
            RECT r;
            GetClientRect(window, &r);
            POINT origin{0, 0};
            ClientToScreen(window, &origin);
            std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, r.right - r.left, r.bottom - r.top);
            std::fflush(stdout);
        }
        return 0;
    }
    HWND window = Find(caption);
    if (!window) return 1;
    if (verb == L"click" || verb == L"double-click") {
        if (argc < 5) return 2;
        Click(window, static_cast<int>(number(3)), static_cast<int>(number(4)), verb == L"click" ? 1 : 2);
        return 0;
    }
    if (verb == L"type") {
        if (argc < 6) return 2;
        Click(window, static_cast<int>(number(3)), static_cast<int>(number(4)), 1);
        Key(VK_CONTROL, false);
        Key('A', false);
        Key('A', true);
        Key(VK_CONTROL, true);
        return Type(argv[5]) ? 0 : 2;
    }
    if (verb == L"frame") {
        RECT outer, work, client;
        GetWindowRect(window, &outer);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        std::printf("%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld\n", outer.left, outer.top, outer.right,
                    outer.bottom, work.left, work.top, work.right, work.bottom, origin.x, origin.y,
                    origin.x + client.right, origin.y + client.bottom);
        std::fflush(stdout);
        return 0;
    }
    if (verb == L"close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    return 2;
}
