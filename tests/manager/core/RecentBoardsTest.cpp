// The recent boards' walk and text form.
#include "core/RecentBoards.h"

#include <gmock/gmock.h>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Checks a bounded, newest-first list of boards in three ways: the order Boards gives after Add,
// the Up and Down walk through that order, and the trip through Text and FromText. Two boards are
// the same only if host, port and model all match. The walk's place is state inside the list
// object, so the order of calls within a test matters.
const RecentBoard kA{"10.0.0.1", "2051", 3};
const RecentBoard kB{"10.0.0.2", "$803", 0};
const RecentBoard kC{"placa.local", "2051", 1};
const RecentBoard kTyped{"192.168.0.200", "2051", 3};

TEST(RecentBoards, MostRecentFirstEachBoardOnce) {
    RecentBoards recent;
    // The second kA moves the board to the front instead of adding a fourth: A, B, C, A gives A,
    // C, B.
    for (const RecentBoard& b : {kA, kB, kC, kA}) recent.Add(b);
    EXPECT_THAT(recent.Boards(), ElementsAre(kA, kC, kB));
    // The same address with another port or model is another board.
    recent.Add({kA.host, "2052", kA.model});
    recent.Add({kA.host, kA.port, 2});
    EXPECT_EQ(recent.Boards().size(), 5u);
}

TEST(RecentBoards, KeepsTheLastTen) {
    RecentBoards recent;
    // Hosts end in 0 to 13; the oldest four drop off the back, leaving 13 down to 4.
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
    // At the oldest board Up gives nothing and the walk stays there, so the next Down gives kB,
    // not kA.
    EXPECT_EQ(recent.Up(kA), std::nullopt);
    EXPECT_EQ(recent.Down(), kB);
    EXPECT_EQ(recent.Down(), kC);
    // Below the newest board Down gives back what the first Up was handed; after that the walk is
    // over.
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
    // Tab separates the fields and LF the lines in Text, so a host or port holding one could not
    // be read back. Models run from 0 to 3.
    for (const RecentBoard& b : {RecentBoard{"a\tb", "2051", 3}, RecentBoard{"a", "20\n51", 3},
                                 RecentBoard{"a", "2051", 4}, RecentBoard{"a", "2051", -1}})
        recent.Add(b);
    EXPECT_TRUE(recent.Boards().empty());
}

TEST(RecentBoards, TextReadsBackAsTheSameBoards) {
    RecentBoards recent;
    // The literal is split because a hex escape takes every hex digit after it, and the "a" would
    // join \xE7.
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
    // The model is a single digit, so 33 is left out although 3 is valid. The first line becomes
    // the most recent board.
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
