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

}  // namespace orvalis::manager
