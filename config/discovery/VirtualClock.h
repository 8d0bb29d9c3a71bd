#pragma once
// A clock that only moves when told to, with timers that follow it: the
// discovery cycle can be run to the millisecond without waiting.

#include <cstdint>
#include <memory>
#include <vector>

#include "discovery/Timer.h"

namespace orvalis::config {

class VirtualClock {
public:
    class VirtualTimer : public Timer {
    public:
        VirtualTimer(VirtualClock& clock, int intervalMs) : Timer(intervalMs), clock_(clock) {}

    private:
        friend class VirtualClock;
        void StartCount(int intervalMs) override {
            due_ = clock_.now_ + intervalMs;
            running_ = true;
        }
        void StopCount() override { running_ = false; }

        VirtualClock& clock_;
        std::int64_t due_ = 0;
        bool running_ = false;
    };

    // The timers fire in order of their due time; timers due at the same
    // moment fire in the order they were made.
    VirtualTimer& MakeTimer(int intervalMs);
    void AdvanceTo(std::int64_t timeMs);
    void Advance(std::int64_t ms) { AdvanceTo(now_ + ms); }
    std::int64_t Now() const { return now_; }

private:
    std::int64_t now_ = 0;
    std::vector<std::unique_ptr<VirtualTimer>> timers_;
};

}  // namespace orvalis::config
