/*
 * Runs timers in simulated time by firing the earliest due one, then looking again, until none is
 * due.
 */
#include "discovery/VirtualClock.h"

namespace orvalis::config {

VirtualClock::VirtualTimer& VirtualClock::MakeTimer(int intervalMs) {
    timers_.push_back(std::make_unique<VirtualTimer>(*this, intervalMs));
    return *timers_.back();
}

void VirtualClock::AdvanceTo(std::int64_t timeMs) {
    for (;;) {
        VirtualTimer* next = nullptr;
        for (auto& t : timers_)
            if (t->running_ && t->due_ <= timeMs && (!next || t->due_ < next->due_)) next = t.get();
        if (!next) break;
        now_ = next->due_;
        // Set before Elapsed(), so a handler that restarts its own timer has the last word.
        next->due_ = now_ + next->Interval();  // counts on from this tick
        next->Elapsed();
    }
    now_ = timeMs;
}

}  // namespace orvalis::config
