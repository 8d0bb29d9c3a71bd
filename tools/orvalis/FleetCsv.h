#pragma once
// The boards that orvalis apply sets, read from a CSV file: a header row
// with the column mac and any of the settings' columns (or the columns of
// OrvalisConfig's list export, BoardCsv, so that an exported list can be
// applied, or the keys of the csv format), then one row per board, split at
// commas or at semicolons. Every cell is checked as it is read. Path "-" is
// standard input.

#include <string>
#include <vector>

#include "orvalis/Settings.h"

namespace orvalis::cli {

// One board's wanted changes, checked, as `set` or a row of `apply` gave them.
struct Wanted {
    std::string mac;
    std::vector<Change> changes;
};

// Throws UsageError naming the file, and the row and column, of what does
// not pass.
std::vector<Wanted> ReadBoards(const std::string& path);

}  // namespace orvalis::cli
