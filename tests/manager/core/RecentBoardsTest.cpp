// The reconnect policy's waits and the recent boards' walk and text form.
#include "core/RecentBoards.h"
#include "core/ReconnectPolicy.h"

#include <gmock/gmock.h>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::optional<int>> Losses(ReconnectPolicy& policy, int count) {
    std::vector<std::optional<int>> waits;
    for (int i = 0; i < count; ++i) waits.push_back(policy.Lost());
    return waits;
}

TEST(ReconnectPolicy, WaitsDoubleUpToThirtySeconds) {
    ReconnectPolicy policy;
    policy.SetOn(true);
    policy.Opened();
    EXPECT_THAT(Losses(policy, 8), ElementsAre(1, 2, 4, 8, 16, 30, 30, 30));
}

TEST(ReconnectPolicy, AnEstablishedConnectionOrANewOpenStartsFromOneSecond) {
    ReconnectPolicy policy;
    policy.SetOn(true);
    policy.Opened();
    EXPECT_THAT(Losses(policy, 3), ElementsAre(1, 2, 4));
    policy.Established();
    EXPECT_THAT(Losses(policy, 2), ElementsAre(1, 2));
    policy.Opened();
    EXPECT_THAT(Losses(policy, 2), ElementsAre(1, 2));
}

TEST(ReconnectPolicy, NoAttemptWhenOffOrNotOpenedByTheOperator) {
    struct Row {
        const char* name;
        bool on;
        bool opened;
        bool closed;
        bool attempts;
    };
    for (const Row& row :
         {Row{"off", false, true, false, false}, Row{"never opened", true, false, false, false},
          Row{"closed by the operator", true, true, true, false}, Row{"on and opened", true, true, false, true}}) {
        ReconnectPolicy policy;
        policy.SetOn(row.on);
        if (row.opened) policy.Opened();
        if (row.closed) policy.Closed();
        EXPECT_EQ(policy.Lost().has_value(), row.attempts) << row.name;
        EXPECT_EQ(policy.Armed(), row.opened && !row.closed) << row.name;
    }
}

TEST(ReconnectPolicy, ASecondLastsWhatItIsGiven) {
    ReconnectPolicy policy(std::chrono::milliseconds(20));
    EXPECT_EQ(policy.Wait(4), std::chrono::milliseconds(80));
    policy.SetSecond(std::chrono::milliseconds(1000));
    EXPECT_EQ(policy.Wait(30), std::chrono::seconds(30));
}

const RecentBoard kA{"10.0.0.1", "2051", 3};
const RecentBoard kB{"10.0.0.2", "$803", 0};
const RecentBoard kC{"placa.local", "2051", 1};
const RecentBoard kTyped{"192.168.0.200", "2051", 3};

TEST(RecentBoards, MostRecentFirstEachBoardOnce) {
    RecentBoards recent;
    for (const RecentBoard& b : {kA, kB, kC, kA}) recent.Add(b);
    EXPECT_THAT(recent.Boards(), ElementsAre(kA, kC, kB));
    // The same address with another port or model is another board.
    recent.Add({kA.host, "2052", kA.model});
    recent.Add({kA.host, kA.port, 2});
    EXPECT_EQ(recent.Boards().size(), 5u);
}

TEST(RecentBoards, KeepsTheLastTen) {
    RecentBoards recent;
    for (int i = 0; i < 14; ++i) recent.Add({"10.0.0." + std::to_string(i), "2051", 3});
    ASSERT_EQ(recent.Boards().size(), RecentBoards::kMaxBoards);
    EXPECT_EQ(recent.Boards().front().host, "10.0.0.13");
    EXPECT_EQ(recent.Boards().back().host, "10.0.0.4");
}

TEST(RecentBoards, UpGoesToOlderBoardsDownBackToTheFields) {
    RecentBoards recent;
    for (const RecentBoard& b : {kA, kB, kC}) recent.Add(b);  // C, B, A
    EXPECT_EQ(recent.Down(), std::nullopt);
    EXPECT_EQ(recent.Up(kTyped), kC);
    EXPECT_EQ(recent.Up(kC), kB);
    EXPECT_EQ(recent.Up(kB), kA);
    EXPECT_EQ(recent.Up(kA), std::nullopt);
    EXPECT_EQ(recent.Down(), kB);
    EXPECT_EQ(recent.Down(), kC);
    EXPECT_EQ(recent.Down(), kTyped);
    EXPECT_EQ(recent.Down(), std::nullopt);
    // A new connection starts the walk again from the fields.
    EXPECT_EQ(recent.Up(kTyped), kC);
    recent.Add(kA);
    EXPECT_EQ(recent.Up(kTyped), kA);
}

TEST(RecentBoards, NoBoardsNoWalk) {
    RecentBoards recent;
    EXPECT_EQ(recent.Up(kTyped), std::nullopt);
    EXPECT_EQ(recent.Down(), std::nullopt);
}

TEST(RecentBoards, FieldsThatWouldBreakTheTextAreNotKept) {
    RecentBoards recent;
    for (const RecentBoard& b : {RecentBoard{"a\tb", "2051", 3}, RecentBoard{"a", "20\n51", 3},
                                 RecentBoard{"a", "2051", 4}, RecentBoard{"a", "2051", -1}})
        recent.Add(b);
    EXPECT_TRUE(recent.Boards().empty());
}

TEST(RecentBoards, TextReadsBackAsTheSameBoards) {
    RecentBoards recent;
    const RecentBoard accented{
        "pla\xE7"
        "a",
        " 0x803", 2};  // Windows-1252 bytes and the field's spaces
    for (const RecentBoard& b : {kA, kB, accented}) recent.Add(b);
    EXPECT_EQ(recent.Text(),
              "pla\xE7"
              "a\t 0x803\t2\n10.0.0.2\t$803\t0\n10.0.0.1\t2051\t3\n");
    EXPECT_THAT(RecentBoards::FromText(recent.Text()).Boards(), ElementsAreArray(recent.Boards()));
}

TEST(RecentBoards, TextThatIsNotABoardIsLeftOut) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<RecentBoard> boards;
    };
    const std::vector<Row> rows = {
        {"empty", "", {}},
        {"no model", "10.0.0.1\t2051\n", {}},
        {"model out of range", "10.0.0.1\t2051\t7\n", {}},
        {"model not a digit", "10.0.0.1\t2051\tx\n10.0.0.2\t2051\t33\n", {}},
        {"last line without its break", "10.0.0.1\t2051\t3", {kA}},
        {"good lines around a bad one", "10.0.0.1\t2051\t3\ngarbage\n10.0.0.2\t$803\t0\n", {kA, kB}},
        {"a repeated board once", "10.0.0.1\t2051\t3\n10.0.0.1\t2051\t3\n", {kA}},
        {"an empty host", "\t2051\t3\n", {RecentBoard{"", "2051", 3}}},
    };
    for (const Row& row : rows)
        EXPECT_THAT(RecentBoards::FromText(row.text).Boards(), ElementsAreArray(row.boards)) << row.name;
}

}  // namespace
}  // namespace orvalis::manager
