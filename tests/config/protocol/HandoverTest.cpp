// The hand-over under a receive thread that never lets up: the UI thread's
// work per turn of its event loop stays bounded, and every datagram reaches
// the handler, in order.
#include <atomic>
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

}  // namespace
}  // namespace orvalis::config
