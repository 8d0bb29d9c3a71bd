#include "system/PortHolder.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <vector>

namespace orvalis::system {

namespace {

std::string ProcessName(DWORD pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    const BOOL ok = ::QueryFullProcessImageNameW(process, 0, path, &size);
    ::CloseHandle(process);
    // On success size has changed from the buffer's capacity to the path's length without the
    // null. A path that does not fit in MAX_PATH fails and gives an empty name.
    if (!ok) return {};
    std::wstring wide(path, size);
    const auto slash = wide.find_last_of(L"\\/");
    if (slash != std::wstring::npos) wide = wide.substr(slash + 1);
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string name(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), name.data(), bytes, nullptr,
                              nullptr);
    return name;
}

}  // namespace

std::string UdpPortHolder(std::uint16_t port) {
    ULONG size = 0;
    // With no buffer the call is expected to fail and report the size needed. Should the table
    // outgrow that size before the second call, the lookup gives up with an empty result.
    if (::GetExtendedUdpTable(nullptr, &size, FALSE, AF_INET, UDP_TABLE_OWNER_PID, 0) != ERROR_INSUFFICIENT_BUFFER)
        return {};
    std::vector<unsigned char> buffer(size);
    auto* table = reinterpret_cast<MIB_UDPTABLE_OWNER_PID*>(buffer.data());
    if (::GetExtendedUdpTable(table, &size, FALSE, AF_INET, UDP_TABLE_OWNER_PID, 0) != NO_ERROR) return {};
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_UDPROW_OWNER_PID& row = table->table[i];
        // The row holds the port in network byte order in its low 16 bits: port 53 reads as 3500
        // hexadecimal before the swap.
        if (::ntohs(static_cast<u_short>(row.dwLocalPort)) == port) return ProcessName(row.dwOwningPid);
    }
    return {};
}

std::string TcpPortHolder(std::uint16_t port) {
    ULONG size = 0;
    if (::GetExtendedTcpTable(nullptr, &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0) !=
        ERROR_INSUFFICIENT_BUFFER)
        return {};
    std::vector<unsigned char> buffer(size);
    auto* table = reinterpret_cast<MIB_TCPTABLE_OWNER_PID*>(buffer.data());
    if (::GetExtendedTcpTable(table, &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0) != NO_ERROR) return {};
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = table->table[i];
        if (::ntohs(static_cast<u_short>(row.dwLocalPort)) == port) return ProcessName(row.dwOwningPid);
    }
    return {};
}

}  // namespace orvalis::system
