// A test helper that runs a program in a console of its own on a given code
// page, the way a prompt does, and prints what the console then shows.
//   console_capture CODEPAGE PROGRAM [ARGS...]
// It prints the console's lines (trailing blanks cut) as UTF-8 on its own
// standard output and ends with the program's exit status; 100 and up when
// it could not run it.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Quoted(const wchar_t* argument) {
    std::wstring out = L"\"";
    out += argument;
    out += L"\"";
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 100;
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    if (!AllocConsole()) return 101;
    const UINT codePage = static_cast<UINT>(_wtoi(argv[1]));
    if (!SetConsoleOutputCP(codePage) || !SetConsoleCP(codePage)) return 102;
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return 103;
    const COORD size{200, 400};
    SetConsoleScreenBufferSize(screen, size);

    std::wstring line = Quoted(argv[2]);
    for (int i = 3; i < argc; ++i) line += L" " + Quoted(argv[i]);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return 104;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 105;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return 106;
    std::wstring shown;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring text(static_cast<size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, text.data(), info.dwSize.X, COORD{0, row}, &read);
        text.resize(read);
        text.erase(text.find_last_not_of(L' ') + 1);
        shown += text + L"\n";
    }
    const std::string bytes = Utf8(shown);
    DWORD written = 0;
    WriteFile(report, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return static_cast<int>(status);
}
