#pragma once
// What discover and show print: a board's reply as rows of a table, as JSON
// objects with stable keys, and as "key: value" lines. Texts from the board
// (Windows-1252) are written as UTF-8.

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "protocol/ReplyOrigin.h"
#include "protocol/Tparametros.h"

namespace orvalis::cli {

// One board's answer and where it came in.
struct Answer {
    config::Tparametros record;
    config::ReplyOrigin origin;
};

// The name of the adapter the answer came in on; empty when not known.
std::string AdapterName(const Answer& answer);

// Aligned columns MAC, IP, MASK, GATEWAY, PORT, REMOTE, MODE, DHCP,
// FIRMWARE, ADAPTER, with a header row unless `header` is false.
void WriteTable(std::ostream& out, const std::vector<Answer>& answers, bool header = true);
// The device list's CSV export (what OrvalisConfig's "Exportar lista..."
// writes): UTF-8 with a byte order mark, a header row in Portuguese, RFC
// 4180 quoting; fields split at `separator`.
void WriteExport(std::ostream& out, const std::vector<Answer>& answers, char separator = ',');
// CSV for scripts: the keys of ShowKeys() as the header row, each cell the
// JSON value (a string without its quotes) as it is (no formula guard),
// quoted as RFC 4180 says, lines ended by LF, no byte order mark.
void WriteCsv(std::ostream& out, const std::vector<Answer>& answers);
// One line of that CSV.
std::string ScriptCsvLine(const std::vector<std::string>& fields);
// A JSON array of objects, one per answer, with the keys of ShowKeys().
void WriteJson(std::ostream& out, const std::vector<Answer>& answers);
// One answer as a JSON object on one line: numbers as numbers, dhcp as a
// boolean, every other value a string; the inactivity timeout under its
// former key "timeout" too (for one release).
std::string JsonObject(const Answer& answer);
// The same members without the braces.
std::string JsonMembers(const Answer& answer);
// The members that open every JSON document that is an object:
// "format": "orvalis-<format>", "version": kJsonVersion.
inline constexpr int kJsonVersion = 1;
std::string JsonHead(const std::string& format);
// Every field of one answer as "key: value" lines, values Shown().
void WriteShow(std::ostream& out, const Answer& answer);

// The keys of the JSON objects and of show, in their order.
std::vector<std::string> ShowKeys();

// The columns a --fields list names (keys of ShowKeys(), joined by commas),
// in the list's order; a UsageError naming the known keys for any other.
std::vector<std::string> ParseFields(const std::string& where, const std::string& list);
// The value of one key as show writes it (dhcp on or off) and as the csv
// format writes it (the JSON value without a string's quotes).
std::string ShowValue(const Answer& answer, const std::string& key);
std::string CsvValue(const Answer& answer, const std::string& key);
// Rows aligned in columns two spaces apart, each cell Shown().
void WriteAligned(std::ostream& out, std::vector<std::vector<std::string>> rows);
// The table and the csv format of these keys alone, in their order, the
// table's header row the keys in upper case; without the header row when
// `header` is false.
void WriteTable(std::ostream& out, const std::vector<Answer>& answers, const std::vector<std::string>& keys,
                bool header);
void WriteCsv(std::ostream& out, const std::vector<Answer>& answers, const std::vector<std::string>& keys, bool header);
// Upper-case ASCII, for the table's header row.
std::string Upper(std::string text);

// Text from a board or a file as a terminal may show it: control
// characters and escape sequences written as \n, \r, \t or \xHH.
std::string Shown(const std::string& utf8);
// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);
// Windows-1252 bytes as UTF-8.
std::string Utf8(const std::string& windows1252);

}  // namespace orvalis::cli
