#pragma once
// The user's regional settings: the local calendar time of a moment, as the
// system's time zone gives it, and the list separator.

#include <ctime>

namespace orvalis::system {

// `seconds` since the epoch as local time (localtime_r, or localtime_s on
// Windows: the C library's own localtime is not safe between threads).
std::tm LocalTime(std::time_t seconds);

// The separator a spreadsheet of this user splits a CSV file at: on Windows
// the list separator of the user's regional settings (";" on a Brazilian
// Windows, "," on an American one) when it is ";", tab or "|"; "," for any
// other setting, and elsewhere (spreadsheets on Linux ask which when they
// open a file).
char ListSeparator();

}  // namespace orvalis::system
