/*
 * Searches given address ranges for boards by sending to each address instead of relying on
 * broadcast alone. ToOption turns option values into ranges, and SearchByAddress runs a
 * config::AddressSearch inside the discovery's collecting loop: the search sends through the
 * discovery, and each answer is handed back to the search. KeepToBoardByAddress builds on this to
 * tie a discovery to one board's address, while the summary and the notes put the findings into
 * words.
 */
#include "orvalis/ByAddress.h"

#include <set>

#include <QTimer>

#include "orvalis/CommandContext.h"
#include "orvalis/OptionValues.h"
#include "text/Ipv4Text.h"

namespace orvalis::cli {

namespace {

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Answers are kept as they come, so a board that answered twice is in the list twice; the set
// counts it once.
std::size_t DistinctBoards(const std::vector<Answer>& answers) {
    std::set<std::string> macs;
    for (const Answer& a : answers) macs.insert(a.record.MACAdd);
    return macs.size();
}

}  // namespace

std::string RangeProblemText(const config::RangeParse& p) {
    using config::RangeProblem;
    const std::string part = "'" + p.part + "'";
    switch (p.problem) {
    case RangeProblem::None: return {};
    case RangeProblem::Empty: return "no address given (an address, a range A-B or a subnet A/N)";
    case RangeProblem::NotAnAddress: return part + " is not an IPv4 address";
    case RangeProblem::BadPrefix: return part + " is not a prefix length from 0 to 32";
    case RangeProblem::Backwards: return "the range " + part + " ends before it starts";
    case RangeProblem::Broadcast:
        return part + " is the broadcast of every search; give the boards' addresses, range or subnet";
    case RangeProblem::Unusable: return part + " holds addresses that name no board (0.x.x.x, multicast or reserved)";
    case RangeProblem::TooMany:
        return part + " covers " + std::to_string(p.count) + " addresses; a search covers at most " +
               std::to_string(config::kMostSearchAddresses);
    }
    return {};
}

std::vector<config::AddressRange> ToOption(const std::vector<std::string>& values, const std::string& where) {
    // One bad value refuses the whole list, so a search never runs on part of what was asked.
    const config::RangeParse p = config::ParseAddressRanges(values);
    if (!p.Ok()) throw UsageError(where + ": " + RangeProblemText(p));
    return p.ranges;
}

AddressFindings SearchByAddress(Discovery& d, const std::vector<config::AddressRange>& ranges,
                                std::chrono::milliseconds limit) {
    AddressFindings findings;
    std::string failure;
    bool finished = false;
    // The sender translates Failure into the SocketError of the search's own namespace; the
    // message comes back through onFailed and is thrown as Failure at the end.
    config::AddressSearch search([&](std::string_view bytes, std::uint32_t to) {
        try {
            d.SendTo(bytes, to);
        } catch (const Failure& e) {
            throw config::SocketError(e.what());
        }
    });
    search.onFinished = [&](const config::SearchOutcome& o) {
        // The outcome is stored only here, so the counts in the summary depend on this callback
        // having run.
        findings.outcome = o;
        finished = true;
        d.EndCollect();
    };
    // The message is only stored, and thrown after Collect has returned, because Qt does not
    // support exceptions passing through its event loop.
    search.onFailed = [&](const std::string& message) { failure = message; };
    // Started once the loop runs, so that its end finds the loop to end.
    QTimer::singleShot(0, [&] { search.Start(ranges); });
    d.Collect(limit, [&](const Answer& a) {
        if (finished) return false;
        // The callback never ends the collecting itself; that is left to onFinished or the limit.
        // The source address tells the search which host has answered.
        findings.answers.push_back(a);
        search.Answered(a.origin.sourceAddress);
        return false;
    });
    if (!finished && search.Running()) search.Stop();  // the limit came first
    if (!failure.empty()) throw Failure(failure);
    return findings;
}

std::string FindingsSummary(const AddressFindings& f) {
    return Plural(DistinctBoards(f.answers), "board", "boards") + " by address; " +
           Plural(f.outcome.consoles.size(), "console", "consoles") + " without discovery answer; " +
           Plural(f.outcome.silent, "address", "addresses") + " without answer";
}

void NoteFindings(const Context& c, const std::vector<config::AddressRange>& ranges, const AddressFindings& f) {
    for (const config::AddressRange& s : ranges)
        if (s.hostPartSet) c.Note("searched the subnet " + s.Text() + " (the address given has its host part set)");
    for (std::uint32_t a : f.outcome.consoles)
        c.Note("TCP console open at " + text::Ipv4Text(a) +
               ", no discovery answer: the board there answers by broadcast, which does not cross a router, "
               "or does not answer a request sent to its own address");
    if (!f.answers.empty()) c.Note("the boards found answered the request sent to their own address, to the sender");
    c.Note(FindingsSummary(f));
}

void KeepToBoardByAddress(const Context& c, Discovery& d, const std::string& mac, std::chrono::milliseconds limit) {
    const std::vector<config::AddressRange> ranges = ToOption(c.Values("to"));
    // The search does not stop at the wanted board but goes on through the ranges, so it can use
    // up a good part of the limit.
    const AddressFindings findings = SearchByAddress(d, ranges, limit);
    for (const Answer& a : findings.answers)
        if (a.record.MACAdd == mac) {
            d.KeepToAddress(a.origin.sourceAddress);
            c.Note(mac + " answered from " + text::Ipv4Text(a.origin.sourceAddress) + "; writing to it by unicast");
            return;
        }
    for (std::uint32_t a : findings.outcome.consoles)
        c.Note("TCP console open at " + text::Ipv4Text(a) +
               ", no discovery answer: a board found this way cannot be configured");
    throw Failure("no board with MAC " + mac + " answered at the addresses given (" + FindingsSummary(findings) + ")");
}

}  // namespace orvalis::cli
