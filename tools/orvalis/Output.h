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
// FIRMWARE, ADAPTER, with a header row.
void WriteTable(std::ostream& out, const std::vector<Answer>& answers);
// The device list's CSV export (what OrvalisConfig's "Exportar lista..."
// writes): UTF-8 with a byte order mark, a header row in Portuguese, RFC
// 4180 quoting; fields split at `separator`.
void WriteExport(std::ostream& out, const std::vector<Answer>& answers, char separator = ',');
// CSV for scripts: the keys of ShowKeys() as the header row, each cell the
// JSON value (a string without its quotes), no byte order mark.
void WriteCsv(std::ostream& out, const std::vector<Answer>& answers);
// A JSON array of objects, one per answer, with the keys of ShowKeys().
void WriteJson(std::ostream& out, const std::vector<Answer>& answers);
// One answer as a JSON object on one line: numbers as numbers, dhcp as a
// boolean, every other value a string.
std::string JsonObject(const Answer& answer);
// Every field of one answer as "key: value" lines, values Shown().
void WriteShow(std::ostream& out, const Answer& answer);

// The keys of the JSON objects and of show, in their order.
std::vector<std::string> ShowKeys();

// Text from a board or a file as a terminal may show it: control
// characters and escape sequences written as \n, \r, \t or \xHH.
std::string Shown(const std::string& utf8);
// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);
// Windows-1252 bytes as UTF-8.
std::string Utf8(const std::string& windows1252);

}  // namespace orvalis::cli
