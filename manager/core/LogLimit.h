// The most the console's traffic log holds in memory: beyond it the oldest
// entries leave the log (and so the window) first, in batches of an eighth
// of the limit so that a talkative board costs one drop now and then, not
// one per entry. The first time entries go, the log says so in an entry of
// its own. The file log, written as entries come, keeps everything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/LogEntries.h"
#include "core/TrafficLog.h"

namespace orvalis::manager {

class LogLimit {
public:
    static constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    static constexpr std::uint64_t kDefaultMiB = 1024;

    explicit LogLimit(std::uint64_t mebibytes = kDefaultMiB) : mebibytes_(mebibytes) {}
    void SetMebibytes(std::uint64_t mebibytes) { mebibytes_ = mebibytes; }
    std::uint64_t Mebibytes() const { return mebibytes_; }

    // After an entry was appended: lets the oldest entries go while the log
    // holds more than the limit. Returns the entry that announces it, the
    // first time only.
    std::optional<std::string> Keep(TrafficLog& log);

private:
    std::uint64_t mebibytes_;
    bool announced_ = false;
};

}  // namespace orvalis::manager
