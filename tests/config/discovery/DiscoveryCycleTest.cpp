// The discovery cycle on a virtual clock, and the reply handler on a table
// of datagrams.

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "discovery/DiscoveryCycle.h"
#include "discovery/VirtualClock.h"
#include "../../support/ReplyRecord.h"

namespace orvalis::config {
namespace {

using ::testing::ElementsAreArray;

// Runs DiscoveryCycle without real time, sockets or widgets. CycleFixture gives it three timers on
// a VirtualClock, a view that notes what it is told and when, and callbacks for sending and for
// errors. A test calls Start, moves the clock and compares the noted times, which count from 0;
// replies are handed straight to IdUDPServer1UDPRead, at any moment and without the clock moving.
// Start must come first, as it empties the list and sets the device count back to 0. A Step is one
// such note, a progress position and the time it was set.
struct Step {
    std::int64_t at;
    int position;
    bool operator==(const Step&) const = default;
};

// Records what the cycle does to the list and the wait dialog, with times.
class RecordingView : public DiscoveryView {
public:
    explicit RecordingView(const VirtualClock& clock) : clock_(clock) {}

    void ClearDevices() override {
        rows.clear();
        clearedAt.push_back(clock_.Now());
    }
    // Joined with one blank, the same form that Row builds for the expected lists.
    void AppendDevice(const std::string& mac, const std::string& ip) override { rows.push_back(mac + " " + ip); }
    // Notes the change from hidden to visible, not each call. A restart that finds the dialog
    // still open therefore adds no second time, which is what the restart cases rely on.
    void ShowWaitDialog() override {
        if (!visible) shownAt.push_back(clock_.Now());
        visible = true;
    }
    // Likewise notes a time only when the dialog was open, so hiding it twice leaves one entry.
    void HideWaitDialog() override {
        if (visible) hiddenAt.push_back(clock_.Now());
        visible = false;
    }
    void SetProgress(int p) override {
        position = p;
        // Position 0 is the reset at a start and not a step; it is kept in position but left out
        // of the list.
        if (p != 0) steps.push_back({clock_.Now(), p});
    }
    int Progress() const override { return position; }

    std::vector<std::string> rows;
    std::vector<std::int64_t> clearedAt, shownAt, hiddenAt;
    std::vector<Step> steps;
    bool visible = false;
    int position = 0;

private:
    // A reference: the clock must outlive the view, as it does in CycleFixture, where it is
    // declared first.
    const VirtualClock& clock_;
};

// The order of the members matters, as they are initialised from top to bottom: timers and view
// need the clock, and the cycle takes references to all of them, so it comes last.
class CycleFixture {
public:
    VirtualClock clock;
    Timer& timer1 = clock.MakeTimer(kStepFirstMs);
    Timer& timer2 = clock.MakeTimer(kCloseMs);
    Timer& timer3 = clock.MakeTimer(kRequestMs);
    DeviceState state;
    RecordingView view{clock};
    std::vector<std::int64_t> requestsAt;
    std::vector<std::string> errors;
    // Read when the request is sent and not when the cycle is built, so a test may set it at any
    // time before the clock reaches kRequestMs.
    bool failSend = false;
    DiscoveryCycle cycle{state,
                         timer1,
                         timer2,
                         timer3,
                         view,
                         [this](std::string_view d) {
                             // Throws before the time is noted, so a failed request leaves
                             // requestsAt empty. The exception comes out of the request timer's
                             // handler, and the cycle has to turn it into a call of the error
                             // callback.
                             if (failSend) throw std::runtime_error("Socket Error # 101\r\nNetwork is unreachable.");
                             EXPECT_EQ(d, "KT-XL");
                             requestsAt.push_back(clock.Now());
                         },
                         [this](const std::string& m) { errors.push_back(m); }};

    // The sign of a finished cycle. A timer left on would fire again and again, as these repeat
    // until disabled.
    bool AllTimersOff() const { return !timer1.Enabled() && !timer2.Enabled() && !timer3.Enabled(); }
};

TEST(Timer, KeepsItsCountWhenEnabledAgainOrGivenTheSameInterval) {
    VirtualClock clock;
    Timer& t = clock.MakeTimer(1000);
    std::vector<std::int64_t> fired;
    t.OnTimer = [&] { fired.push_back(clock.Now()); };

    t.SetInterval(500);  // disabled: only kept
    clock.Advance(2000);
    EXPECT_TRUE(fired.empty());
    t.SetEnabled(true);  // starts at 2000
    clock.AdvanceTo(2300);
    t.SetEnabled(true);  // already enabled: count goes on
    t.SetInterval(500);  // same interval: nothing
    clock.AdvanceTo(3100);
    // 2500 is 2000 + 500: had the calls at 2300 restarted the count, the first would have come at
    // 2800.
    EXPECT_THAT(fired, ElementsAreArray({2500, 3000}));
    t.SetInterval(200);  // new interval on an enabled timer restarts it at 3100
    clock.AdvanceTo(3500);
    // Counted from the change at 3100, not from the last firing at 3000, which would have given
    // 3200. The firing at 3500 shows that AdvanceTo includes its end.
    EXPECT_THAT(fired, ElementsAreArray({2500, 3000, 3300, 3500}));
    t.SetEnabled(false);
    t.SetEnabled(false);
    clock.AdvanceTo(5000);
    EXPECT_EQ(fired.size(), 4u);
}

// The cycle's times, in the names of the timelines below: the first step S,
// each next step T, the close C, the request Q. The cases hold while
// S < Q < S + T < C.
constexpr std::int64_t S = kStepFirstMs, T = kStepMs, C = kCloseMs, Q = kRequestMs;
// Checked when compiling: changed constants stop the build here instead of failing the timelines
// with puzzling times.
static_assert(kProgressSteps == 2, "the timelines below have two steps");
static_assert(S < Q && Q < S + T && S + T < C, "the restart cases fall between the cycle's events");
static_assert(kCycleMs == S + T + C);

TEST(DiscoveryCycle, UndisturbedCycleFollowsItsTimeline) {
    CycleFixture f;
    f.cycle.Start();
    EXPECT_EQ(f.view.position, 0);
    EXPECT_FALSE(f.view.visible);
    // One millisecond short of the first step: the dialog appears with that step, not with Start.
    f.clock.AdvanceTo(S - 1);
    EXPECT_FALSE(f.view.visible);
    // Far beyond the end, to show that nothing repeats: one request, two steps, one opening and
    // one closing.
    f.clock.AdvanceTo(10 * kCycleMs);
    EXPECT_THAT(f.requestsAt, ElementsAreArray({Q}));
    EXPECT_THAT(f.view.steps, ElementsAreArray({Step{S, 1}, Step{S + T, 2}}));
    EXPECT_THAT(f.view.shownAt, ElementsAreArray({S}));
    // The close time counts from the second step, not from Start, hence the sum of all three
    // intervals.
    EXPECT_THAT(f.view.hiddenAt, ElementsAreArray({S + T + C}));
    // The dialog is open from S to S + T + C, so the wait for answers is T + C.
    EXPECT_EQ(f.view.hiddenAt.front() - f.view.shownAt.front(), kAnswerWaitMs);
    EXPECT_TRUE(f.AllTimersOff());
}

// The times in every list count from the first Start, not from the restart, and cover both cycles
// together.
struct RestartCase {
    const char* name;
    std::int64_t restartAt;
    std::vector<std::int64_t> requests;
    std::vector<Step> steps;
    std::vector<std::int64_t> shown;
    std::vector<std::int64_t> hidden;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class RestartTest : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartTest, RequestStepsAndDialogFollowTheTimerRules) {
    const RestartCase& c = GetParam();
    CycleFixture f;
    f.cycle.Start();
    f.clock.AdvanceTo(c.restartAt);
    // Put in by hand, as no reply arrives in this test, so that the checks after Start see it
    // clear the list and the count at once, before the clock moves.
    f.view.rows = {"left over"};
    f.state.TotalEquipamentos = 3;
    f.cycle.Start();
    EXPECT_TRUE(f.view.rows.empty());
    EXPECT_EQ(f.state.TotalEquipamentos, 0);
    EXPECT_EQ(f.view.position, 0);
    EXPECT_THAT(f.view.clearedAt, ElementsAreArray({std::int64_t{0}, c.restartAt}));

    f.clock.AdvanceTo(c.restartAt + 10 * kCycleMs);
    // A restart before Q finds the request timer still counting and leaves it alone, so one
    // request at Q serves both starts. After Q the timer is off, and the restart sets it going for
    // a second request at R + Q.
    EXPECT_THAT(f.requestsAt, ElementsAreArray(c.requests));
    EXPECT_THAT(f.view.steps, ElementsAreArray(c.steps));
    EXPECT_THAT(f.view.shownAt, ElementsAreArray(c.shown));
    EXPECT_THAT(f.view.hiddenAt, ElementsAreArray(c.hidden));
    EXPECT_TRUE(f.AllTimersOff());
}

// A restart at R, between two events of the first cycle.
constexpr std::int64_t kBeforeFirstStep = S / 2, kBeforeRequest = (S + Q) / 2, kBeforeSecondStep = (Q + S + T) / 2,
                       kWhileClosing = (S + T + C) / 2, kLateWhileClosing = (C + T + C) / 2,
                       kJustBeforeClose = (T + C + S + T + C) / 2, kAfterClose = 2 * (S + T + C);

// Before S the restart changes no time at all. After S the step timer has interval T, so going
// back to S restarts its count at R. A running close timer keeps its count and closes at S + T +
// C. WhileClosing has R < C, so the new second step, at R + S + T, comes before that close and
// gets no wait of its own. LateWhileClosing has its first step before the close and its second
// after, so the second reopens the dialog. JustBeforeClose has both after it, so the first does.
INSTANTIATE_TEST_SUITE_P(
    DiscoveryCycle, RestartTest,
    ::testing::Values(RestartCase{"BeforeFirstStep", kBeforeFirstStep, {Q}, {{S, 1}, {S + T, 2}}, {S}, {S + T + C}},
                      RestartCase{"BeforeRequest",
                                  kBeforeRequest,
                                  {Q},
                                  {{S, 1}, {kBeforeRequest + S, 1}, {kBeforeRequest + S + T, 2}},
                                  {S},
                                  {kBeforeRequest + S + T + C}},
                      RestartCase{"AfterRequestBeforeSecondStep",
                                  kBeforeSecondStep,
                                  {Q, kBeforeSecondStep + Q},
                                  {{S, 1}, {kBeforeSecondStep + S, 1}, {kBeforeSecondStep + S + T, 2}},
                                  {S},
                                  {kBeforeSecondStep + S + T + C}},
                      RestartCase{"WhileClosing",
                                  kWhileClosing,
                                  {Q, kWhileClosing + Q},
                                  {{S, 1}, {S + T, 2}, {kWhileClosing + S, 1}, {kWhileClosing + S + T, 2}},
                                  {S},
                                  {S + T + C}},
                      RestartCase{"LateWhileClosing",
                                  kLateWhileClosing,
                                  {Q, kLateWhileClosing + Q},
                                  {{S, 1}, {S + T, 2}, {kLateWhileClosing + S, 1}, {kLateWhileClosing + S + T, 2}},
                                  {S, kLateWhileClosing + S + T},
                                  {S + T + C, kLateWhileClosing + S + T + C}},
                      RestartCase{"JustBeforeClose",
                                  kJustBeforeClose,
                                  {Q, kJustBeforeClose + Q},
                                  {{S, 1}, {S + T, 2}, {kJustBeforeClose + S, 1}, {kJustBeforeClose + S + T, 2}},
                                  {S, kJustBeforeClose + S},
                                  {S + T + C, kJustBeforeClose + S + T + C}},
                      RestartCase{"AfterClose",
                                  kAfterClose,
                                  {Q, kAfterClose + Q},
                                  {{S, 1}, {S + T, 2}, {kAfterClose + S, 1}, {kAfterClose + S + T, 2}},
                                  {S, kAfterClose + S},
                                  {S + T + C, kAfterClose + S + T + C}}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps and the close run on their own timers, so a request that fails at Q changes neither.
// The message must arrive once and unaltered, line break included.
TEST(DiscoveryCycle, FailedRequestIsReportedAndTheCycleStillEnds) {
    CycleFixture f;
    f.failSend = true;
    f.cycle.Start();
    f.clock.AdvanceTo(10 * kCycleMs);
    EXPECT_THAT(f.errors, ElementsAreArray({"Socket Error # 101\r\nNetwork is unreachable."}));
    EXPECT_THAT(f.view.hiddenAt, ElementsAreArray({S + T + C}));
    EXPECT_TRUE(f.AllTimersOff());
}

// ------------------------------------------------------------ reply handler

std::string Record(int board, const char* magic = "KT-XL") {
    // The board number is split over the last two bytes of both MAC and IP, so numbers above 255
    // stay distinct: board 300 is 0x012C, giving 00:1A:2B:3C:01:2C and 10.0.1.44.
    const int hi = (board >> 8) & 0xFF, lo = board & 0xFF;
    return orvalis::testsupport::ReplyRecord({{5, {0x00, 0x1A, 0x2B, 0x3C, hi, lo}}, {29, {10, 0, hi, lo}}}, magic);
}

// The line the view must hold for a board made by Record, with the MAC in upper-case hex and the
// IP in decimal.
std::string Row(int board) {
    char text[64];
    std::snprintf(text, sizeof text, "00:1A:2B:3C:%02X:%02X 10.0.%d.%d", board >> 8, board & 0xFF, board >> 8,
                  board & 0xFF);
    return text;
}

// Records laid end to end with nothing between them, as one datagram carries them.
std::string Records(int first, int count) {
    std::string d;
    for (int i = 0; i < count; ++i) d += Record(first + i);
    return d;
}

struct ReplyCase {
    const char* name;
    std::vector<std::string> datagrams;
    std::vector<int> boards;  // the boards that must be listed, in order
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ReplyHandlerTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyHandlerTest, ListsEveryAcceptedRecordInItsSlot) {
    const ReplyCase& c = GetParam();
    CycleFixture f;
    f.cycle.Start();
    for (const auto& d : c.datagrams) f.cycle.IdUDPServer1UDPRead(d);

    std::vector<std::string> expected;
    for (int b : c.boards) expected.push_back(Row(b));
    EXPECT_THAT(f.view.rows, ElementsAreArray(expected));
    // An ASSERT, because the loop below indexes expected by slot and a larger count would run past
    // its end.
    ASSERT_EQ(f.state.TotalEquipamentos, static_cast<int>(c.boards.size()));
    for (int slot = 1; slot <= f.state.TotalEquipamentos; ++slot) {
        const auto& p = f.state.Equipamentos[slot];
        // Slots count from 1 and the expected rows from 0.
        EXPECT_EQ(p.MACAdd + " " + p.LocIPAdd, expected[static_cast<std::size_t>(slot - 1)]) << "slot " << slot;
    }
}

std::vector<int> Range(int first, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(first + i);
    return v;
}

// A record takes 65 bytes: 64 give none, and 100 give one with 35 left over and ignored. 126
// records are 8190 bytes, and 2 more fill 8192. A record with another magic, or the right one in
// lower case, is skipped alone, and the one after it still counts. A board that answers twice is
// listed twice. Of 378 records sent in three datagrams the first 255 are kept and the rest
// dropped.
INSTANTIATE_TEST_SUITE_P(
    DiscoveryCycle, ReplyHandlerTest,
    ::testing::Values(
        ReplyCase{"Empty", {std::string()}, {}}, ReplyCase{"SixtyFourBytes", {Record(1).substr(0, 64)}, {}},
        ReplyCase{"OneRecord", {Record(1)}, {1}}, ReplyCase{"WriteMagic", {Record(1, "KT-XD")}, {}},
        ReplyCase{"LowerCaseMagic", {Record(1, "kt-xl")}, {}}, ReplyCase{"TwoRecords", {Record(1) + Record(2)}, {1, 2}},
        ReplyCase{"OnlySecondRecordValid", {Record(1, "KT-XD") + Record(2)}, {2}},
        ReplyCase{"HundredBytes", {Record(7) + std::string(35, 'z')}, {7}},
        ReplyCase{"FullBuffer", {Records(1, 126) + std::string(2, 'z')}, Range(1, 126)},
        ReplyCase{"SameBoardTwice", {Record(5), Record(5)}, {5, 5}},
        ReplyCase{"MoreThanTheTableHolds", {Records(1, 126), Records(127, 126), Records(253, 126)}, Range(1, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiscoveryCycle, LaterCycleOverwritesFromTheFrontAndKeepsTheRest) {
    CycleFixture f;
    f.cycle.Start();
    f.cycle.IdUDPServer1UDPRead(Records(1, 3));
    f.clock.AdvanceTo(4000);
    f.cycle.Start();
    f.cycle.IdUDPServer1UDPRead(Record(9));
    EXPECT_EQ(f.state.TotalEquipamentos, 1);
    EXPECT_THAT(f.view.rows, ElementsAreArray({Row(9)}));
    EXPECT_EQ(f.state.Equipamentos[1].MACAdd, "00:1A:2B:3C:00:09");
    // Start sets the count to 0 without wiping the slots, so 2 and 3 still hold boards of the
    // first cycle. Readers must stop at TotalEquipamentos, which is 1 here.
    EXPECT_EQ(f.state.Equipamentos[2].MACAdd, "00:1A:2B:3C:00:02");
    EXPECT_EQ(f.state.Equipamentos[3].MACAdd, "00:1A:2B:3C:00:03");
    // A late answer, long after the dialog closed, still adds its row.
    f.clock.AdvanceTo(14000);
    f.cycle.IdUDPServer1UDPRead(Record(10));
    EXPECT_EQ(f.state.TotalEquipamentos, 2);
    EXPECT_EQ(f.view.rows.size(), 2u);
}

TEST(DiscoveryCycle, EachSlotRemembersWhereItsRecordArrived) {
    CycleFixture f;
    // Adapter name and port both differ from call to call, so an origin stored in the wrong slot
    // shows up in the comparison.
    const auto origin = [](const char* adapter, std::uint16_t port) {
        ReplyOrigin o;
        o.adapter = NetworkAdapter{adapter, 7, 0xC0A80A01, 0xFFFFFF00, true, true, false};
        o.sourcePort = port;
        return o;
    };
    // Planted in a slot that a later record will take, to show that a reply of unknown arrival
    // overwrites it with an empty origin instead of leaving the old one.
    f.state.Origins[4] = origin("earlier", 4);
    f.cycle.Start();
    f.cycle.IdUDPServer1UDPRead(Records(1, 2), origin("lan-a", 1));
    // The refused first record takes no slot, so board 3 lands in slot 3 with this datagram's
    // origin.
    f.cycle.IdUDPServer1UDPRead(Record(1, "KT-XD") + Record(3), origin("lan-b", 2));
    f.cycle.IdUDPServer1UDPRead(Record(4, "kt-xl"), origin("lan-c", 3));  // no record accepted
    f.cycle.IdUDPServer1UDPRead(Record(5));                               // arrival unknown
    // Boards 1, 2, 3 and 5 were accepted. Board 5 is in slot 4, and slot 5 was not touched.
    ASSERT_EQ(f.state.TotalEquipamentos, 4);
    EXPECT_EQ(f.state.Origins[1], origin("lan-a", 1));
    EXPECT_EQ(f.state.Origins[2], origin("lan-a", 1));
    EXPECT_EQ(f.state.Origins[3], origin("lan-b", 2));
    EXPECT_EQ(f.state.Origins[4], ReplyOrigin{});
    EXPECT_EQ(f.state.Origins[5], ReplyOrigin{});
}

}  // namespace
}  // namespace orvalis::config
