// Where the recent boards are kept between runs: the user's settings of the
// console (an INI file in the user's configuration folder, %APPDATA% on
// Windows), one entry holding RecentBoards' text.
#pragma once

#include "core/RecentBoards.h"

namespace orvalis::manager {

// The boards kept by the last run; none when nothing is kept or it cannot be read.
RecentBoards LoadRecentBoards();
// Keeps `boards` for the next run; a failure to write is silent (the list
// only saves typing).
void SaveRecentBoards(const RecentBoards& boards);

}  // namespace orvalis::manager
