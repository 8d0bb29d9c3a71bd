// The search by address on loopback: which host ends in which outcome, the
// pace of the requests, a console port tried without a byte sent, and the
// ends of a search.

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "protocol/AddressSearch.h"
#include "protocol/UdpEndpoints.h"
#include "system/Wait.h"
#include "text/Ipv4Text.h"

namespace orvalis::config {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::uint32_t At(const char* dotted) { return *text::ParseIpv4(dotted); }

std::vector<AddressRange> Ranges(std::vector<std::string> texts) {
    const RangeParse p = ParseAddressRanges(texts);
    EXPECT_TRUE(p.Ok()) << texts.front();
    return p.ranges;
}

struct SearchFixture : ::testing::Test {
    struct Sent {
        std::string bytes;
        std::uint32_t to;
        Clock::time_point at;
    };
    std::vector<Sent> sent;
    std::set<std::uint32_t> boards;  // the hosts that answer, 20 ms after their request
    system::StreamSocket console;    // a console port on 127.0.0.3
    AddressSearch::Pace pace;
    std::unique_ptr<AddressSearch> search;
    std::optional<SearchOutcome> outcome;
    std::vector<std::pair<std::size_t, std::size_t>> progress;

    void SetUp() override {
        ASSERT_EQ(console.Open(), 0);
        ASSERT_EQ(console.Listen({At("127.0.0.3"), 0}, 8), 0);
        system::Endpoint local;
        console.LocalEndpoint(local);
        pace.consolePort = local.port;
        pace.answerWait = milliseconds(100);
        pace.connectTime = milliseconds(300);
    }
    void Make() {
        search = std::make_unique<AddressSearch>(
            [this](std::string_view bytes, std::uint32_t to) {
                sent.push_back({std::string(bytes), to, Clock::now()});
                if (boards.count(to)) QTimer::singleShot(20, [this, to] { search->Answered(to); });
            },
            pace);
        search->onFinished = [this](const SearchOutcome& o) { outcome = o; };
        search->onProgress = [this](std::size_t s, std::size_t t) { progress.emplace_back(s, t); };
    }
    bool Run(std::vector<std::string> ranges, int limitMs = 5000) {
        Make();
        search->Start(Ranges(std::move(ranges)));
        return QTest::qWaitFor([&] { return outcome.has_value(); }, limitMs);
    }
};

TEST_F(SearchFixture, EachHostEndsInOneOfThreeOutcomes) {
    boards = {At("127.0.0.2"), At("127.0.0.9")};
    ASSERT_TRUE(Run({"127.0.0.1-127.0.0.4"}));
    std::vector<std::uint32_t> to;
    for (const Sent& s : sent) {
        EXPECT_EQ(s.bytes, "KT-XL");
        to.push_back(s.to);
    }
    EXPECT_EQ(to, (std::vector<std::uint32_t>{At("127.0.0.1"), At("127.0.0.2"), At("127.0.0.3"), At("127.0.0.4")}));
    EXPECT_FALSE(outcome->stopped);
    EXPECT_EQ(outcome->answered, std::vector<std::uint32_t>{At("127.0.0.2")});
    EXPECT_EQ(outcome->consoles, std::vector<std::uint32_t>{At("127.0.0.3")});
    EXPECT_EQ(outcome->silent, 2u);
    EXPECT_EQ(progress.back(), (std::pair<std::size_t, std::size_t>{4, 4}));
}

TEST_F(SearchFixture, TheConsolePortIsOpenedAndClosedWithoutAByte) {
    ASSERT_TRUE(Run({"127.0.0.3"}));
    ASSERT_EQ(outcome->consoles, std::vector<std::uint32_t>{At("127.0.0.3")});
    ASSERT_EQ(system::WaitReadable(console.NativeHandle(), milliseconds(1000)), system::Readiness::Ready);
    system::StreamSocket peer;
    ASSERT_EQ(console.Accept(peer), 0);
    ASSERT_EQ(system::WaitReadable(peer.NativeHandle(), milliseconds(1000)), system::Readiness::Ready);
    char buffer[16];
    std::size_t got = 99;
    EXPECT_EQ(peer.Receive(buffer, sizeof buffer, got), 0);
    EXPECT_EQ(got, 0u) << "the search sent bytes to the console";
}

TEST_F(SearchFixture, ABoardAnsweringInTimeIsNotTriedOnItsConsolePort) {
    boards = {At("127.0.0.3")};
    ASSERT_TRUE(Run({"127.0.0.3"}));
    EXPECT_EQ(outcome->answered, std::vector<std::uint32_t>{At("127.0.0.3")});
    EXPECT_TRUE(outcome->consoles.empty());
    EXPECT_EQ(system::WaitReadable(console.NativeHandle(), milliseconds(200)), system::Readiness::TimedOut);
}

TEST_F(SearchFixture, ASubnetGetsItsHostsThenItsDirectedBroadcast) {
    ASSERT_TRUE(Run({"127.0.9.0/29"}));
    std::vector<std::string> to;
    for (const Sent& s : sent) to.push_back(text::Ipv4Text(s.to));
    EXPECT_EQ(to, (std::vector<std::string>{"127.0.9.1", "127.0.9.2", "127.0.9.3", "127.0.9.4", "127.0.9.5",
                                            "127.0.9.6", "127.0.9.7"}));
    EXPECT_EQ(outcome->silent, 6u);  // the broadcast address is no host
}

TEST_F(SearchFixture, RequestsArePacedAboutTwoThousandASecond) {
    ASSERT_TRUE(Run({"127.0.16.0/23"}));
    ASSERT_EQ(sent.size(), 511u);
    const auto span = std::chrono::duration_cast<milliseconds>(sent.back().at - sent.front().at).count();
    EXPECT_GE(span, 230);  // 510 intervals at 2,000 a second: 255 ms
    EXPECT_LT(span, 600);
    EXPECT_EQ(outcome->silent, 510u);
}

TEST_F(SearchFixture, StopEndsItAtOnce) {
    Make();
    search->Start(Ranges({"127.0.16.0/22"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() > 50; }, 2000));
    search->Stop();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->stopped);
    EXPECT_FALSE(search->Running());
    const std::size_t atStop = sent.size();
    QTest::qWait(50);
    EXPECT_EQ(sent.size(), atStop);
}

TEST_F(SearchFixture, AFailedSendEndsTheSearchWithItsMessage) {
    std::string failure;
    search = std::make_unique<AddressSearch>(
        [](std::string_view, std::uint32_t) { throw SocketError("Socket Error # 101\r\nNetwork is unreachable."); },
        pace);
    search->onFailed = [&](const std::string& m) { failure = m; };
    search->onFinished = [&](const SearchOutcome& o) { outcome = o; };
    search->Start(Ranges({"10.1.0.0/24"}));
    EXPECT_EQ(failure, "Socket Error # 101\r\nNetwork is unreachable.");
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->stopped);
    EXPECT_FALSE(search->Running());
}

}  // namespace
}  // namespace orvalis::config
