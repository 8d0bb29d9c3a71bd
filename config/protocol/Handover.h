#pragma once
// Hands a datagram from the receive thread to the UI thread and makes the
// receive thread wait until the handler has returned there.
//
// The UI thread may itself be waiting for the receive thread (closing the
// listener); it then serves the pending delivery while it waits, so the two
// never block each other.
//
// Datagrams that wait in the socket cross one by one in a few microseconds:
// each side first watches the other's step for a short while (kSpin, where
// the process may run on more than one processor) before it goes to sleep
// on the condition variable, and a side that sleeps is
// woken only when it does (a wake-up of a sleeping thread costs tens of
// microseconds on a busy machine, the handler a few).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <QPointer>

class QObject;

namespace orvalis::config {

class Handover : public std::enable_shared_from_this<Handover> {
public:
    using Handler = std::function<void(const std::string&)>;

    // context lives on the UI thread; queued calls run the handler there.
    Handover(QObject* context, Handler handler);

    // Receive thread: hands the datagram over and waits until the handler has
    // returned on the UI thread. Exceptions from the handler are dropped.
    void Deliver(std::string datagram);

    // UI thread: runs the pending delivery, if there is one and none runs,
    // and those the receive thread hands over right after it, for at most
    // one batch (kMaxBatch).
    void RunPending();

    // UI thread: serves deliveries until finished() is true. finished is
    // checked under the hand-over's lock after every wake-up; call Wake()
    // when the condition may have changed.
    void ServeUntil(const std::function<bool()>& finished);
    void Wake();

    // True while a datagram waits to be handled or is being handled.
    bool HasPending();

private:
    // The queued call: one batch, then, if a datagram waits already, one more
    // queued call behind whatever else the event loop has to do.
    void Drain();

    // How the UI thread's work is bounded: at most one queued call is ever
    // waiting in the event loop, and each runs one batch of at most
    // kMaxBatch, so input, timers and painting get a turn between two
    // batches however fast datagrams come (bench/BenchStorm.cpp).
    static constexpr std::chrono::microseconds kNextDatagramWait{200};
    static constexpr std::chrono::milliseconds kMaxBatch{10};
    // How long a side watches for the other's step before it sleeps: longer
    // than the reply handler and one receive take, short against a frame.
    static constexpr std::chrono::microseconds kSpin{50};

    // Sleeps on changed_ until ready() holds or `until` passes; the lock is
    // held. Counts itself among the sleepers so that the other side wakes it.
    // Without `until`, for as long as it takes.
    template <typename Ready>
    bool Sleep(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::steady_clock::time_point> until,
               Ready ready);
    // After a change under the lock: wakes the sleepers, if any.
    void Changed();

    QPointer<QObject> context_;
    Handler handler_;
    std::chrono::microseconds spin_;  // kSpin, or none where this process has one processor
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> pending_;
    std::atomic<bool> hasPending_{false};  // pending_.has_value(), readable without the lock
    int sleepers_ = 0;                     // threads waiting on changed_
    bool running_ = false;
    bool queued_ = false;  // a call to drain() waits in the event loop
};

}  // namespace orvalis::config
