#pragma once
// Reads CSV text as RFC 4180 writes it: fields split at commas, a field in
// double quotes may hold commas, line breaks and doubled quotes; records end
// at CR LF or LF. A UTF-8 byte order mark at the start is skipped. A header
// row with more semicolons than commas (outside quotes) marks a file split at
// semicolons, as a spreadsheet set to Portuguese writes it. A file in UTF-16
// with its byte order mark (either order; what Windows PowerShell 5.1's ">"
// writes) is read as its text.

#include <string>
#include <string_view>
#include <vector>

namespace orvalis::cli {

using CsvRecord = std::vector<std::string>;

// The file's bytes as UTF-8 text: UTF-16 after its byte order mark (FF FE
// little-endian, FE FF big-endian) decoded, anything else as it is. Throws
// UsageError for UTF-16 of an odd number of bytes.
std::string CsvTextAsUtf8(const std::string& bytes);

// ';' or ',', from the first line of the text.
char CsvSeparator(std::string_view text);

// Reads the file's bytes (CsvTextAsUtf8). Throws UsageError for a quote that
// is never closed or stray text after a closing quote, naming the line.
std::vector<CsvRecord> ReadCsv(const std::string& text);

}  // namespace orvalis::cli
