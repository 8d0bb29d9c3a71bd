#include "core/LogLimit.h"

namespace orvalis::manager {

std::optional<std::string> LogLimit::Keep(TrafficLog& log) {
    const std::uint64_t limit = mebibytes_ * kMiB;
    const std::uint64_t held = log.HeldBytes();
    if (held <= limit) return std::nullopt;
    if (log.DropOldest(held - limit + limit / 8) == 0 || announced_) return std::nullopt;
    announced_ = true;
    return logentry::LimitReached(mebibytes_);
}

namespace logentry {

// F3 "ó".
std::string LimitReached(std::uint64_t mebibytes) {
    return "[Info] Limite de mem\xF3ria do registro (" + std::to_string(mebibytes) +
           " MiB) atingido: as entradas mais antigas saem da janela.";
}

}  // namespace logentry

}  // namespace orvalis::manager
