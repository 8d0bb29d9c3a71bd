#include "protocol/Handover.h"

#include <chrono>

#include <QMetaObject>
#include <QObject>

namespace orvalis::config {

Handover::Handover(QObject* context, Handler handler) : context_(context), handler_(std::move(handler)) {}

void Handover::Deliver(std::string datagram) {
    std::unique_lock lock(mutex_);
    pending_ = std::move(datagram);
    changed_.notify_all();  // a closing UI thread may be waiting to serve it
    QObject* context = context_.data();
    if (!context) {
        pending_.reset();
        return;
    }
    // One queued call serves every delivery made until it runs.
    const bool post = !queued_;
    queued_ = true;
    lock.unlock();
    if (post)
        QMetaObject::invokeMethod(
            context, [self = shared_from_this()] { self->Drain(); }, Qt::QueuedConnection);
    lock.lock();
    changed_.wait(lock, [this] { return !pending_; });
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
    const auto batchEnd = std::chrono::steady_clock::now() + kMaxBatch;
    do {
        running_ = true;
        const std::string datagram = *pending_;
        lock.unlock();
        try {
            if (handler_) handler_(datagram);
        } catch (...) {
            // Errors in the reply handler are dropped without a message.
        }
        lock.lock();
        running_ = false;
        pending_.reset();
        changed_.notify_all();
        if (std::chrono::steady_clock::now() >= batchEnd) break;
        changed_.wait_for(lock, kNextDatagramWait, [this] { return pending_.has_value(); });
    } while (pending_);
}

void Handover::ServeUntil(const std::function<bool()>& finished) {
    for (;;) {
        RunPending();
        std::unique_lock lock(mutex_);
        if (finished()) return;
        // Woken by a new delivery or by Wake(); the timeout only guards
        // against a missed notification.
        changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return (pending_ && !running_) || finished(); });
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
