// Error numbers and texts on Winsock, and its start.

#include "system/Error.h"

#include "system/winsock/Winsock.h"

#include <windows.h>

namespace orvalis::system {

const int kAddressInUse = WSAEADDRINUSE;
const int kMessageTooLong = WSAEMSGSIZE;
const int kNoDestination = WSAEDESTADDRREQ;
const int kConnectionRefused = WSAECONNREFUSED;
const int kConnectionReset = WSAECONNRESET;
const int kNetworkUnreachable = WSAENETUNREACH;
const int kTimedOut = WSAETIMEDOUT;
const int kConnectionBroken = WSAECONNRESET;
const int kHostNotFound = WSAHOST_NOT_FOUND;

// A connection on its way gives WSAEWOULDBLOCK; older stacks and a second
// connect give WSAEINPROGRESS or WSAEALREADY for the same.
bool WouldBlock(int error) { return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS || error == WSAEALREADY; }

namespace {

// The system's text for an error in the code page `codePage`, read as wide
// text (the ANSI code page of the PC need not hold its characters).
std::string SystemText(int error, unsigned codePage) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? winsock::Narrow(text, static_cast<int>(length), codePage)
                                     : "Unknown error " + std::to_string(error);
    if (text) ::LocalFree(text);
    // The system's texts end in ".\r\n".
    while (!message.empty() && (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

}  // namespace

std::string ErrorText(int error) { return SystemText(error, 1252); }

std::string ErrorTextUtf8(int error) { return SystemText(error, CP_UTF8); }

int LastError() { return ::WSAGetLastError(); }

namespace shared {

void StartSockets() {
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

int LookupCode(int result) { return result; }

}  // namespace shared

namespace winsock {

std::string Narrow(const wchar_t* text, int length, unsigned codePage) {
    if (length == 0 || (length < 0 && *text == 0)) return {};
    // UTF-8 takes no default character; the others put "?" for what they lack.
    const bool utf8 = codePage == CP_UTF8;
    const char* fallback = utf8 ? nullptr : "?";
    const int size = ::WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, fallback, nullptr);
    if (size <= 0) return {};
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, 0, text, length, narrow.data(), size, fallback, nullptr);
    if (length < 0) narrow.pop_back();  // the NUL
    return narrow;
}

int NewSocket(int type, int protocol, Handle& handle) {
    shared::StartSockets();
    const SOCKET s = ::WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return ::WSAGetLastError();
    if (const int error = MakeNonBlocking(s); error != 0) {
        ::closesocket(s);
        return error;
    }
    handle = static_cast<Handle>(s);
    return 0;
}

}  // namespace winsock

}  // namespace orvalis::system
