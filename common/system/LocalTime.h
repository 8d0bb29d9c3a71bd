#pragma once
// The local calendar time of a moment, as the system's time zone gives it.

#include <ctime>

namespace orvalis::system {

// `seconds` since the epoch as local time (localtime_r, or localtime_s on
// Windows: the C library's own localtime is not safe between threads).
std::tm LocalTime(std::time_t seconds);

}  // namespace orvalis::system
