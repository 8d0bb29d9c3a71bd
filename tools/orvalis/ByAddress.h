#pragma once
// The command line's search by address (--to SPEC): the ranges read from the
// option's values, the search run beside the listener, and what it found
// told in notes.

#include <string>
#include <chrono>
#include <vector>

#include "orvalis/Discovery.h"
#include "orvalis/AnswerFormats.h"
#include "protocol/AddressSearch.h"
#include "protocol/AddressRange.h"

namespace orvalis::cli {

struct Context;

// The values of --to (or of another `where`) as address ranges; UsageError
// names what is wrong.
std::vector<config::AddressRange> ToOption(const std::vector<std::string>& values,
                                           const std::string& where = "option --to");
// The English text of a range problem.
std::string RangeProblemText(const config::RangeParse& parse);

struct AddressFindings {
    std::vector<Answer> answers;  // every board answer that came in meanwhile
    config::SearchOutcome outcome;
};

// Searches the ranges by unicast (and directed broadcast) on the opened
// discovery; ends once every host has settled. A failed send throws
// Failure.
// Ends by `limit` at the latest (-w): the addresses not asked by then are
// not counted, and the outcome says it was stopped.
AddressFindings SearchByAddress(Discovery& d, const std::vector<config::AddressRange>& ranges,
                                std::chrono::milliseconds limit = std::chrono::hours(1));

// "3 boards by address; 1 console without discovery answer; 60 addresses
// without answer".
std::string FindingsSummary(const AddressFindings& findings);

// The notes of a search: ranges taken as their subnet, each console that
// accepted without a discovery answer, and which way the boards answered.
void NoteFindings(const Context& c, const std::vector<config::AddressRange>& ranges, const AddressFindings& findings);

// For a command on one board given with --to: searches the ranges, and keeps
// the discovery to the address the board with this MAC answered from, so
// that its requests and writes go there by unicast. Throws Failure when
// that board did not answer; the search ends by `limit` (what is left of
// -w) at the latest.
void KeepToBoardByAddress(const Context& c, Discovery& d, const std::string& mac,
                          std::chrono::milliseconds limit = std::chrono::hours(1));

}  // namespace orvalis::cli
