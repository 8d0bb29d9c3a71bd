/*
 * Converts times with the reentrant localtime_r; lists are separated by a comma.
 */
#include "system/LocalTime.h"

namespace orvalis::system {

std::tm LocalTime(std::time_t seconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return local;
}

char ListSeparator() { return ','; }

}  // namespace orvalis::system
