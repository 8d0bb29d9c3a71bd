// Reading the traffic log's entries, as the console's window tests do.
#pragma once

#include "core/TrafficLog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orvalis::manager::testsupport {

// The log's entries from `first` on.
inline std::vector<std::string> EntriesFrom(const TrafficLog& log, std::size_t first) {
    const auto all = log.Entries();
    return {all.begin() + static_cast<long>(std::min(first, all.size())), all.end()};
}

inline bool HasEntry(const TrafficLog& log, const std::string& entry) {
    const auto all = log.Entries();
    return std::find(all.begin(), all.end(), entry) != all.end();
}

}  // namespace orvalis::manager::testsupport
