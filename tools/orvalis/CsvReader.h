#pragma once
// Reads CSV text as RFC 4180 writes it: fields split at commas, a field in
// double quotes may hold commas, line breaks and doubled quotes; records end
// at CR LF or LF. A UTF-8 byte order mark at the start is skipped. A header
// row with more semicolons than commas (outside quotes) marks a file split at
// semicolons, as a spreadsheet set to Portuguese writes it.

#include <string>
#include <string_view>
#include <vector>

namespace orvalis::cli {

using CsvRecord = std::vector<std::string>;

// ';' or ',', from the first line of the text.
char CsvSeparator(std::string_view text);

// Throws UsageError for a quote that is never closed or stray text after a
// closing quote, naming the line.
std::vector<CsvRecord> ReadCsv(const std::string& text);

}  // namespace orvalis::cli
