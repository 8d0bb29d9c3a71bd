#pragma once
// The list of boards found as a CSV file for a spreadsheet: UTF-8 with a byte
// order mark (so that spreadsheets take it as UTF-8), a header row, one row
// per board, fields quoted as RFC 4180 says, lines ended by CR LF; split at
// commas, or at the list separator of the user's spreadsheet.
//
// The record's texts are Windows-1252 and are converted; the adapter's name
// is UTF-8 already. A field that a spreadsheet would take for a formula
// (starting with "=", "+", "-", "@", tab or CR, and not a plain number such
// as "-1") gets a leading apostrophe, so that a board's text is never run.

#include <string>
#include <string_view>
#include <vector>

#include "protocol/ReplyOrigin.h"
#include "protocol/Tparametros.h"

namespace orvalis::config {

// One field, quoted when it holds the separator, a double quote, CR or LF.
std::string CsvField(std::string_view utf8, char separator = ',');
// The fields joined by the separator and ended by CR LF.
std::string CsvLine(const std::vector<std::string>& utf8Fields, char separator = ',');

std::vector<std::string> BoardCsvHeader();
std::vector<std::string> BoardCsvFields(const Tparametros& board, const ReplyOrigin& origin);

// Byte order mark, header and slots 1..TotalEquipamentos with their origins,
// fields split at `separator` (a spreadsheet's list separator: ";" on a
// Brazilian Windows).
std::string BoardCsv(const DeviceState& state, char separator = ',');

}  // namespace orvalis::config
