#pragma once
// What discover and show print: a board's reply as rows of a table, as JSON
// objects with stable keys, and as "key: value" lines. Texts from the board
// (Windows-1252) are written as UTF-8.

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "Tparametros.h"

namespace orvalis::cli {

// One board's answer and where it came in.
struct Answer {
    config::Tparametros record;
    std::string adapter;  // the local adapter's name; empty when not known
    std::chrono::system_clock::time_point at;
};

// Aligned columns MAC, IP, MASK, GATEWAY, PORT, REMOTE, MODE, DHCP,
// FIRMWARE, ADAPTER, with a header row.
void WriteTable(std::ostream& out, const std::vector<Answer>& answers);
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
