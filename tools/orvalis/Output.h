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
// The device list's CSV export: UTF-8 with a byte order mark, a header
// row, RFC 4180 quoting, the same columns and texts.
void WriteCsv(std::ostream& out, const std::vector<Answer>& answers);
// A JSON array of objects, one per answer, with the keys of ShowKeys().
void WriteJson(std::ostream& out, const std::vector<Answer>& answers);
// Every field of one answer as "key: value" lines.
void WriteShow(std::ostream& out, const Answer& answer);

// The keys of the JSON objects and of show, in their order.
std::vector<std::string> ShowKeys();

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);
// Windows-1252 bytes as UTF-8.
std::string Utf8(const std::string& windows1252);

}  // namespace orvalis::cli
