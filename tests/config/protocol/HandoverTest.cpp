// The hand-over under a receive thread that never lets up: the UI thread's
// work per turn of its event loop stays bounded, and every datagram reaches
// the handler, in order. Whichever side has to sleep for the other (a slow
// handler, a pause between datagrams), it is woken, and the receive thread
// goes on only once the handler has returned.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include "protocol/Handover.h"

namespace orvalis::config {
namespace {

// Counts the handler's runs between two turns of the event loop: an event
// that posts itself again is handled once a turn (events posted while the
// loop delivers wait for its next turn).
class Turns : public QObject {
public:
    explicit Turns(const std::atomic<int>& handled) : handled_(handled) {}
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        const int now = handled_.load();
        if (turns_ > 0) most = std::max(most, now - previous_);
        previous_ = now;
        ++turns_;
        if (running) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
    bool running = true;
    int most = 0;
    int TurnCount() const { return turns_; }

private:
    const std::atomic<int>& handled_;
    int previous_ = 0;
    int turns_ = 0;
};

TEST(Handover, AStormRunsAtMostOneBatchATurnAndKeepsTheOrder) {
    constexpr int kDatagrams = 400;
    constexpr auto kHandlerTime = std::chrono::milliseconds(2);
    QObject context;
    std::atomic<int> handled{0};
    std::vector<int> order;
    auto handover = std::make_shared<Handover>(&context, [&](const std::string& d) {
        order.push_back(std::stoi(d));
        std::this_thread::sleep_for(kHandlerTime);  // a handler that takes its time
        ++handled;
    });
    Turns turns(handled);
    QCoreApplication::postEvent(&turns, new QEvent(QEvent::User));
    std::thread receiver([&] {
        for (int k = 0; k < kDatagrams; ++k) handover->Deliver(std::to_string(k));
    });
    const bool all = QTest::qWaitFor([&] { return handled.load() == kDatagrams; }, 60000);
    receiver.join();
    turns.running = false;
    ASSERT_TRUE(all) << handled.load() << " of " << kDatagrams;

    // A batch ends once 10 ms have passed: with 2 ms a datagram, five
    // handlers, and one more that began before the end.
    EXPECT_GT(turns.TurnCount(), kDatagrams / 6);
    EXPECT_LE(turns.most, 6);
    std::vector<int> expected(kDatagrams);
    for (int k = 0; k < kDatagrams; ++k) expected[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(order, expected);
}

// Work on the UI thread of a given length (a busy wait: the handler is busy,
// not asleep).
void Work(std::chrono::microseconds length) {
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end) {}
}

TEST(Handover, EachSideWaitsForTheOtherHoweverLongItTakes) {
    using std::chrono::microseconds;
    struct Case {
        const char* what;
        int datagrams;
        microseconds handler;  // the handler's work per datagram
        microseconds gap;      // the receive thread's pause between two datagrams
    };
    const Case cases[] = {
        {"back to back", 3000, microseconds(0), microseconds(0)},
        {"a handler slower than the receive thread watches", 300, microseconds(150), microseconds(0)},
        {"pauses longer than the UI thread waits for the next", 60, microseconds(0), microseconds(1500)},
        {"both", 60, microseconds(400), microseconds(600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QObject context;
        std::atomic<int> handled{0};
        std::vector<int> order;
        auto handover = std::make_shared<Handover>(&context, [&](const std::string& d) {
            order.push_back(std::stoi(d));
            Work(c.handler);
            ++handled;
        });
        std::atomic<int> early{0};  // deliveries that returned before their handler
        std::thread receiver([&] {
            for (int k = 0; k < c.datagrams; ++k) {
                if (c.gap.count() > 0) std::this_thread::sleep_for(c.gap);
                handover->Deliver(std::to_string(k));
                if (handled.load() < k + 1) ++early;
            }
        });
        const bool all = QTest::qWaitFor([&] { return handled.load() == c.datagrams; }, 60000);
        receiver.join();
        ASSERT_TRUE(all) << handled.load() << " of " << c.datagrams;
        EXPECT_EQ(early.load(), 0);
        EXPECT_FALSE(handover->HasPending());
        std::vector<int> expected(static_cast<std::size_t>(c.datagrams));
        for (int k = 0; k < c.datagrams; ++k) expected[static_cast<std::size_t>(k)] = k;
        EXPECT_EQ(order, expected);
    }
}

}  // namespace
}  // namespace orvalis::config
