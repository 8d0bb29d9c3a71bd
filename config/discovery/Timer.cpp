/*
 * Passes only real changes of state or interval on to the backend's StartCount and StopCount, so a
 * repeated call leaves the count alone.
 */
#include "discovery/Timer.h"

namespace orvalis::config {

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_)
        StartCount(interval_);
    else
        StopCount();
}

void Timer::SetInterval(int intervalMs) {
    if (intervalMs == interval_) return;
    interval_ = intervalMs;
    if (enabled_) StartCount(interval_);
}

void Timer::Elapsed() {
    if (enabled_ && OnTimer) OnTimer();
}

}  // namespace orvalis::config
