#pragma once
// A timer with the rules the discovery cycle depends on:
//  - an enabled timer fires once per interval, counted from its last (re)start;
//  - enabling an enabled timer changes nothing, its count goes on;
//  - disabling stops it; disabling a disabled timer changes nothing;
//  - setting the interval it already has changes nothing; a new interval on an
//    enabled timer restarts its count, on a disabled one it is only kept.
// A backend (QTimer, or the tests' virtual clock) supplies the counting.

#include <functional>

namespace orvalis::config {

class Timer {
public:
    explicit Timer(int intervalMs) : interval_(intervalMs) {}
    virtual ~Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetInterval(int intervalMs);
    int Interval() const { return interval_; }

    std::function<void()> OnTimer;

protected:
    // Start counting one interval from now, replacing any running count;
    // after each interval the backend calls Elapsed() and counts on.
    virtual void StartCount(int intervalMs) = 0;
    virtual void StopCount() = 0;
    void Elapsed();

private:
    bool enabled_ = false;
    int interval_;
};

}  // namespace orvalis::config
