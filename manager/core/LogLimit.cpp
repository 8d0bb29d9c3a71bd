/*
 * Trims the traffic log once it passes its limit, and returns a notice only the first time entries
 * are dropped.
 */
#include "core/LogLimit.h"

namespace orvalis::manager {

std::optional<std::string> LogLimit::Keep(TrafficLog& log) {
    const std::uint64_t limit = mebibytes_ * kMiB;
    const std::uint64_t held = log.HeldBytes();
    if (held <= limit) return std::nullopt;
    // Asks for an eighth of the limit beyond the excess, so that trimming does not recur at every
    // entry: 810 held against 800 asks for 110.
    if (log.DropOldest(held - limit + limit / 8) == 0 || announced_) return std::nullopt;
    announced_ = true;
    return logentry::LimitReached(mebibytes_);
}

}  // namespace orvalis::manager
