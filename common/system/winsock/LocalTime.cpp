/*
 * Converts a time to local calendar fields, returned by value.
 */
#include "system/LocalTime.h"

namespace orvalis::system {

std::tm LocalTime(std::time_t seconds) {
    std::tm local{};
    ::localtime_s(&local, &seconds);
    return local;
}

}  // namespace orvalis::system
