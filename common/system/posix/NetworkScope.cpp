/*
 * Reads the link /proc/self/ns/net and keeps the digits of its target: "net:[4026531840]" gives
 * "4026531840". An unreadable link gives an empty string.
 */
#include "system/NetworkScope.h"

#include <unistd.h>

namespace orvalis::system {

std::string NetworkScopeId() {
    char target[64] = {};
    const ssize_t n = ::readlink("/proc/self/ns/net", target, sizeof target - 1);
    if (n <= 0) return {};
    std::string id;
    for (ssize_t i = 0; i < n; ++i)
        if (target[i] >= '0' && target[i] <= '9') id += target[i];
    return id;
}

}  // namespace orvalis::system
