/*
 * Doubles the wait at each accepted loss until Opened or Established resets it.
 */
#include "core/ReconnectPolicy.h"

#include <algorithm>

namespace orvalis::manager {

void ReconnectPolicy::Opened() {
    armed_ = true;
    next_ = kFirstSeconds;
}

std::optional<int> ReconnectPolicy::Lost() {
    if (!on_ || !armed_) return std::nullopt;
    const int wait = next_;
    // Successive waits are 1, 2, 4, 8, 16, then 30.
    next_ = std::min(next_ * 2, kLastSeconds);
    return wait;
}

std::string ReconnectEntry(int seconds) { return "[Info] Reconectando em " + std::to_string(seconds) + " s..."; }

}  // namespace orvalis::manager
