// When the console opens its connection again by itself. Switched on, a
// connection the operator opened ("Abrir") and did not close ("Fechar") is
// opened again after each loss: an established connection that ended, or an
// attempt that failed. The waits double from the first (1 s) up to the last
// (30 s) and start from the first again once a connection is established.
// The policy only decides; the window keeps the timer.
#pragma once

#include <chrono>
#include <optional>

namespace orvalis::manager {

class ReconnectPolicy {
public:
    // `second`: how long one second of waiting lasts (shorter in tests).
    explicit ReconnectPolicy(std::chrono::milliseconds second = std::chrono::seconds(1)) : second_(second) {}

    void SetOn(bool on) { on_ = on; }
    bool On() const { return on_; }
    void SetSecond(std::chrono::milliseconds second) { second_ = second; }

    // The operator opened: later losses are followed by a new attempt.
    void Opened();
    // The operator closed: nothing is opened again until the next Opened.
    void Closed() { armed_ = false; }
    bool Armed() const { return armed_; }
    // A connection was established: the next wait is the first again.
    void Established() { next_ = kFirstSeconds; }

    // A loss. The wait, in seconds, before the next attempt, or nothing when
    // none is to be made (switched off, or not opened by the operator).
    std::optional<int> Lost();
    // A wait of `seconds` as the timer counts it.
    std::chrono::milliseconds Wait(int seconds) const { return second_ * seconds; }

    static constexpr int kFirstSeconds = 1;
    static constexpr int kLastSeconds = 30;

private:
    std::chrono::milliseconds second_;
    bool on_ = false;
    bool armed_ = false;
    int next_ = kFirstSeconds;
};

}  // namespace orvalis::manager
