// The user's regional settings as the programs read them.
#include "system/LocalTime.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace orvalis::system {
namespace {

// ORVALIS_TEST_LIST_SEPARATOR names the separator of the settings the test
// runs in (";" in wine's pt-BR locale); without it, a comma: an American
// Windows, and every other system.
TEST(RegionalSettings, TheListSeparatorIsTheUsersOrAComma) {
    const char* expected = std::getenv("ORVALIS_TEST_LIST_SEPARATOR");
    EXPECT_EQ(std::string(1, ListSeparator()), expected ? expected : ",");
}

}  // namespace
}  // namespace orvalis::system
