#pragma once
// IPv4 addresses and ports as the programs hold them (host byte order), and
// the name lookup (text/Ipv4Text.h reads and writes addresses as text).

#include <cstdint>
#include <string>

namespace orvalis::system {

struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

inline constexpr std::uint32_t kAnyAddress = 0x00000000;
inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;
inline constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFF;

struct LookupResult {
    // 0, or the resolver's code (POSIX: a negative EAI_ value, or errno for
    // EAI_SYSTEM; Windows: the WSA error number); ErrorText names it.
    int code = 0;
    std::uint32_t address = 0;
};
// The first IPv4 address of `host`; blocks while the resolver works. A
// dotted address stands for itself, and four groups of digits that are no
// address (a group above 255, or with a leading zero, which the system's
// resolver would read as octal) are a name not found.
LookupResult Resolve(const std::string& host);

}  // namespace orvalis::system
