#pragma once
// The boards that orvalis apply sets, read from a CSV file: a header row
// with the column mac and any of the settings' columns (or the columns of
// OrvalisConfig's list export, BoardCsv, so that an exported list can be
// applied, or the keys of the csv format), then one row per board, split at
// commas or at semicolons, in UTF-8 or else in Windows-1252. Every cell is
// checked as it is read. Path "-" is standard input.

#include <functional>
#include <string>
#include <vector>

#include "orvalis/Settings.h"

namespace orvalis::cli {

// One board's wanted changes, checked, as `set` or a row of `apply` gave them.
struct Wanted {
    std::string mac;
    std::vector<Change> changes;
};

// How a fleet file is read past what apply does not take.
struct FleetReading {
    // A column apply does not know (a technician's "notas") is refused;
    // otherwise it is ignored, with one note naming every such column.
    bool strict = false;
    // Tells what was read otherwise than asked: the ignored columns, and a
    // file that is not UTF-8, read as Windows-1252 (Excel's CSV on a
    // Portuguese Windows).
    std::function<void(const std::string&)> note;
};

// Throws UsageError naming the file, and the row and column, of what does
// not pass.
std::vector<Wanted> ReadBoards(const std::string& path, const FleetReading& reading = {});

}  // namespace orvalis::cli
