// The reconnect policy's waits.
#include "core/ReconnectPolicy.h"

#include <gmock/gmock.h>

#include <optional>
#include <vector>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;

// Checks the waits in seconds that the policy gives after lost connections, and when it gives
// none. Losses calls Lost several times with nothing in between, so the wait grows from call to
// call until Established or Opened takes it back to 1. An attempt needs both SetOn(true) and an
// Opened that no Closed has followed. Wait turns a number of seconds into a duration.
std::vector<std::optional<int>> Losses(ReconnectPolicy& policy, int count) {
    std::vector<std::optional<int>> waits;
    for (int i = 0; i < count; ++i) waits.push_back(policy.Lost());
    return waits;
}

TEST(ReconnectPolicy, WaitsDoubleUpToThirtySeconds) {
    ReconnectPolicy policy;
    policy.SetOn(true);
    policy.Opened();
    // Doubling 16 would give 32, so the sixth wait is capped at 30 and stays there.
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
        // Armed follows Opened and Closed alone: the "off" row gets no wait yet is still armed,
        // and the loss just above does not disarm it.
        EXPECT_EQ(policy.Armed(), row.opened && !row.closed) << row.name;
    }
}

TEST(ReconnectPolicy, ASecondLastsWhatItIsGiven) {
    ReconnectPolicy policy(std::chrono::milliseconds(20));
    // With a second of 20 ms, 4 seconds last 80 ms.
    EXPECT_EQ(policy.Wait(4), std::chrono::milliseconds(80));
    policy.SetSecond(std::chrono::milliseconds(1000));
    EXPECT_EQ(policy.Wait(30), std::chrono::seconds(30));
}

}  // namespace
}  // namespace orvalis::manager
