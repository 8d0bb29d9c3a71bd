#pragma once
// IPv4 addresses and ports as the programs hold them (host byte order), and
// the name lookup.

#include <cstdint>
#include <optional>
#include <string>

namespace orvalis::system {

struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

inline constexpr std::uint32_t kAnyAddress = 0x00000000;
inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;
inline constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFF;

// A dotted IPv4 address ("255.255.255.255"), or nothing for any other text.
std::optional<std::uint32_t> ParseIpv4(const std::string& dotted);
// The dotted text of an address ("127.0.0.1").
std::string DottedIpv4(std::uint32_t address);

struct LookupResult {
    // 0, or the resolver's code (POSIX: a negative EAI_ value, or errno for
    // EAI_SYSTEM; Windows: the WSA error number); ErrorText names it.
    int code = 0;
    std::uint32_t address = 0;
};
// The first IPv4 address of `host` (a dotted address stands for itself);
// blocks while the resolver works.
LookupResult Resolve(const std::string& host);

}  // namespace orvalis::system
