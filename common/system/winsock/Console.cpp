/*
 * Prepares the process's standard output and error for writing, as UTF-16 to a console or as raw
 * bytes elsewhere. Handles are fetched again on each call, so a console attached by
 * UseParentConsole is seen by the later checks and writes.
 */
#include "system/Console.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include <windows.h>

namespace orvalis::system {

namespace {

HANDLE HandleOf(StandardStream stream) {
    return GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool Missing(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

// A stream that already has a handle, such as one redirected to a file, keeps it. Both absences
// are noted before attaching, and one console handle serves both streams, so it stays open.
void UseParentConsole() {
    const bool output = Missing(STD_OUTPUT_HANDLE), error = Missing(STD_ERROR_HANDLE);
    if (!output && !error) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    if (output) SetStdHandle(STD_OUTPUT_HANDLE, console);
    if (error) SetStdHandle(STD_ERROR_HANDLE, console);
}

bool IsUtf16Console(StandardStream stream) {
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, which tells those from a console.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool WriteUtf16Console(StandardStream stream, std::u16string_view text) {
    const HANDLE handle = HandleOf(stream);
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD chunk = text.size() > 8192 ? 8192 : static_cast<DWORD>(text.size());
        // WriteConsoleW may take less than the chunk, so the loop advances by what was written;
        // stopping at 0 keeps it from spinning forever.
        if (!WriteConsoleW(handle, text.data(), chunk, &written, nullptr) || written == 0) return false;
        text.remove_prefix(written);
    }
    return true;
}

// In text mode the C runtime would turn each "\n" into "\r\n".
void WriteStandardStreamsAsBytes() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace orvalis::system
