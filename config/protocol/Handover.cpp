#include "protocol/Handover.h"

#include <chrono>

#include <QMetaObject>
#include <QObject>

#include "system/Processors.h"

namespace orvalis::config {

namespace {

using Clock = std::chrono::steady_clock;

// Tells the processor that this is a busy wait (the other thread of the
// core, if any, gets the pipeline meanwhile).
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Watches done() for at most `limit`; true when it came to hold.
template <typename Done>
bool SpinUntil(Done done, std::chrono::microseconds limit) {
    if (limit.count() <= 0) return done();
    const Clock::time_point end = Clock::now() + limit;
    for (;;) {
        for (int i = 0; i < 16; ++i) {
            if (done()) return true;
            CpuRelax();
        }
        if (Clock::now() >= end) return done();
    }
}

}  // namespace

// On a single processor the other side cannot move while this one watches:
// no watch there.
Handover::Handover(QObject* context, Handler handler)
    : context_(context),
      handler_(std::move(handler)),
      spin_(system::ProcessorsAvailable() > 1 ? kSpin : std::chrono::microseconds(0)) {}

template <typename Ready>
bool Handover::Sleep(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> until, Ready ready) {
    ++sleepers_;
    bool held = true;
    if (until)
        held = changed_.wait_until(lock, *until, ready);
    else
        changed_.wait(lock, ready);
    --sleepers_;
    return held;
}

void Handover::Changed() {
    if (sleepers_ > 0) changed_.notify_all();
}

void Handover::Deliver(std::string datagram) {
    std::unique_lock lock(mutex_);
    pending_ = std::move(datagram);
    hasPending_.store(true, std::memory_order_release);
    Changed();  // a closing UI thread, or one between two datagrams, may sleep
    QObject* context = context_.data();
    if (!context) {
        pending_.reset();
        hasPending_.store(false, std::memory_order_release);
        return;
    }
    // One queued call serves every delivery made until it runs.
    const bool post = !queued_;
    queued_ = true;
    lock.unlock();
    if (post)
        QMetaObject::invokeMethod(
            context, [self = shared_from_this()] { self->Drain(); }, Qt::QueuedConnection);
    // Within a batch the handler returns in microseconds: watch for it
    // before sleeping. Only the UI thread clears the flag, under the lock.
    if (SpinUntil([this] { return !hasPending_.load(std::memory_order_acquire); }, spin_)) return;
    lock.lock();
    Sleep(lock, std::nullopt, [this] { return !pending_; });
}

void Handover::Drain() {
    {
        std::lock_guard lock(mutex_);
        queued_ = false;
    }
    RunPending();
    std::unique_lock lock(mutex_);
    QObject* context = context_.data();
    if (!pending_ || queued_ || !context) return;
    // The batch ended with a datagram waiting: the rest after the events
    // that came meanwhile.
    queued_ = true;
    lock.unlock();
    QMetaObject::invokeMethod(
        context, [self = shared_from_this()] { self->Drain(); }, Qt::QueuedConnection);
}

void Handover::RunPending() {
    std::unique_lock lock(mutex_);
    if (!pending_ || running_) return;
    // When many datagrams wait in the socket, the receive thread hands the
    // next one over within microseconds of being released: take it here at
    // once instead of going back through the event loop (which would repaint
    // between every two datagrams). A batch is bounded in time, and the next
    // one waits for the next turn of the event loop, so that the UI thread
    // stays responsive.
    const Clock::time_point batchEnd = Clock::now() + kMaxBatch;
    for (;;) {
        running_ = true;
        const std::string datagram = std::move(*pending_);
        lock.unlock();
        try {
            if (handler_) handler_(datagram);
        } catch (...) {
            // Errors in the reply handler are dropped without a message.
        }
        lock.lock();
        running_ = false;
        pending_.reset();
        hasPending_.store(false, std::memory_order_release);
        Changed();  // the receive thread, if it sleeps already
        if (Clock::now() >= batchEnd) break;
        lock.unlock();
        SpinUntil([this] { return hasPending_.load(std::memory_order_acquire); }, spin_);
        lock.lock();
        // The wait counts from the end of the watch: a thread library that
        // counts timed waits in whole milliseconds (MinGW's) ends a shorter
        // remainder at once.
        if (!pending_) Sleep(lock, Clock::now() + kNextDatagramWait, [this] { return pending_.has_value(); });
        if (!pending_) break;
    }
}

void Handover::ServeUntil(const std::function<bool()>& finished) {
    for (;;) {
        RunPending();
        std::unique_lock lock(mutex_);
        if (finished()) return;
        // Woken by a new delivery or by Wake(); the timeout only guards
        // against a missed notification.
        Sleep(lock, Clock::now() + std::chrono::milliseconds(20),
              [&] { return (pending_ && !running_) || finished(); });
    }
}

void Handover::Wake() {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

bool Handover::HasPending() {
    std::lock_guard lock(mutex_);
    return pending_.has_value();
}

}  // namespace orvalis::config
