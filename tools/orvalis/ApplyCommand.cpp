/*
 * Writes network settings to boards, one board's from options or many from a CSV file, and reports
 * what took effect. Set and ApplyFile read their input first and hand a list of boards and wanted
 * changes to Apply. Apply finds the boards, works out which settings differ, sends one write to
 * each board that needs it and asks again until the new settings show. One deadline spans these
 * steps, so time saved in finding is left for verifying. The results return as a list that
 * WriteResults prints and Status turns into an exit status.
 */
#include "orvalis/ApplyCommand.h"

#include "orvalis/ByAddress.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <sstream>

#include "protocol/Codec.h"
#include "orvalis/FleetCsv.h"
#include "orvalis/Settings.h"

namespace orvalis::cli {

namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

using Clock = std::chrono::steady_clock;

// Asks every second until each board shows its changes or `limit` is over;
// returns the MAC addresses that did.
std::vector<std::string> Verify(Discovery& d, const std::map<std::string, std::vector<Change>>& expected,
                                milliseconds limit) {
    std::vector<std::string> verified;
    if (expected.empty()) return verified;
    d.Request();
    // Returning true ends the collecting early, once every expected board is in `verified`. A
    // board still reporting its old settings is passed over, not failed, so a later answer can
    // count. One already listed is skipped, as a second entry would make the sizes match too soon.
    d.Collect(
        limit,
        [&](const Answer& a) {
            const auto e = expected.find(a.record.MACAdd);
            if (e == expected.end() || std::count(verified.begin(), verified.end(), a.record.MACAdd)) return false;
            if (ShowsChanges(a.record, e->second)) verified.push_back(a.record.MACAdd);
            return verified.size() == expected.size();
        },
        kRequestEvery, static_cast<int>(limit / kRequestEvery));
    return verified;
}

// One board's outcome. Apply fills it by position, so the order of the members matters. `write`
// stays empty for a board that was not found or had nothing to change.
struct Result {
    std::string mac;
    std::string changed;
    bool verified;
    bool found = true;
    std::string write;  // the datagram in hex, with --dry-run
};

void WriteTable(std::ostream& out, const std::vector<Result>& results) {
    // The starting widths are those of the headings MAC and CHANGED. Two spaces are added to each,
    // so a longest entry of 12 characters makes a column 14 wide.
    std::size_t macWidth = 3, changedWidth = 7;
    for (const Result& r : results) {
        macWidth = std::max(macWidth, r.mac.size());
        changedWidth = std::max(changedWidth, r.changed.size());
    }
    auto row = [&](const std::string& a, const std::string& b, const std::string& v) {
        out << std::left << std::setw(static_cast<int>(macWidth + 2)) << a
            << std::setw(static_cast<int>(changedWidth + 2)) << b << v << '\n';
    };
    row("MAC", "CHANGED", "VERIFIED");
    for (const Result& r : results) row(r.mac, r.changed, r.verified ? "yes" : "no");
}

// One object per board: mac, found, changed, verified (and write, the
// datagram in hex, with --dry-run).
void WriteJson(std::ostream& out, const std::vector<Result>& results, bool dryRun) {
    out << "[";
    for (std::size_t n = 0; n < results.size(); ++n) {
        const Result& r = results[n];
        out << (n ? ",\n  " : "\n  ") << "{\"mac\": " << JsonString(r.mac)
            << ", \"found\": " << (r.found ? "true" : "false") << ", \"changed\": " << JsonString(r.changed);
        if (dryRun)
            out << ", \"write\": " << (r.write.empty() ? "null" : JsonString(r.write));
        else
            out << ", \"verified\": " << (r.verified ? "true" : "false");
        out << "}";
    }
    // An empty list closes on the opening line and gives `[]`.
    out << (results.empty() ? "]\n" : "\n]\n");
}

void WriteResults(const Context& c, const std::vector<Result>& results, bool dryRun) {
    if (c.Format({"table", "json"}) == "json") {
        WriteJson(c.out, results, dryRun);
    } else if (dryRun) {
        // A board without a datagram gets no line here; only Apply's notes tell of it.
        for (const Result& r : results)
            if (!r.write.empty()) c.out << r.mac << ' ' << r.write << '\n';
    } else {
        WriteTable(c.out, results);
    }
}

// Sends the writes (or prints them with dryRun), verifies, and returns the
// results in the order of `boards`; all of it by `deadline`. With
// `byAddress` the board is asked and written by unicast (--to).
std::vector<Result> Apply(const Context& c, const std::vector<Wanted>& boards, bool dryRun, Clock::time_point deadline,
                          bool byAddress = false) {
    const auto left = [&] {
        // Past the deadline the difference is negative; it is held at zero so that it can serve as
        // a limit.
        return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
    };
    Discovery d;
    c.Open(d);
    // Only the first board is looked for, so this needs a list that is not empty and suits a
    // single board.
    if (byAddress) KeepToBoardByAddress(c, d, boards.front().mac, left());
    std::vector<std::string> macs;
    for (const Wanted& w : boards) macs.push_back(w.mac);
    // Of 10 s in all, a search by address that took 4 s leaves at most 6 s here, even if --find
    // allows more.
    const auto found = Find(d, macs, std::min(c.Seconds("find", kFindTime), left()));

    std::vector<Result> results;
    std::map<std::string, std::vector<Change>> sent;
    for (const Wanted& w : boards) {
        const auto f = found.find(w.mac);
        if (f == found.end()) {
            c.Note("no board with MAC " + w.mac + " answered");
            results.push_back({w.mac, "not found", false, false, {}});
            continue;
        }
        const config::Tparametros& reported = f->second.record;
        const std::vector<Change> differing = Differing(reported, w.changes);
        // With nothing differing, `verified` is true from the start, since the board's own answer
        // already shows the settings.
        results.push_back({w.mac, Describe(reported, differing), differing.empty(), true, {}});
        if (differing.empty()) {
            c.Note(w.mac + " already has these settings; nothing sent");
            continue;
        }
        const config::ParameterDatagram write = BuildWrite(reported, differing);
        for (const std::string& a : AlteredByTheDialog(reported, write, differing))
            c.Note(w.mac + ": as the configuration dialog does, the write also changes the " + a);
        // A dry run stops short of the broadcast, so `verified` stays false for a board that would
        // be written.
        if (dryRun) {
            results.back().write = Hex(config::AsBytes(write));
            continue;
        }
        d.Broadcast(config::AsBytes(write), config::InterfaceOf(f->second.origin));
        sent[w.mac] = differing;
    }
    if (dryRun) return results;
    const milliseconds verifyTime = left();
    if (!sent.empty()) {
        std::ostringstream seconds;
        seconds << verifyTime.count() / 1000.0;
        c.Note("waiting up to " + seconds.str() + " s for the new settings");
    }
    const auto verified = verifyTime.count() > 0 ? Verify(d, sent, verifyTime) : std::vector<std::string>{};
    // Only boards that were written to are judged here. The others keep the loop's value: true
    // with nothing to change, false when not found.
    for (Result& r : results)
        if (sent.count(r.mac)) {
            r.verified = std::count(verified.begin(), verified.end(), r.mac) > 0;
            if (!r.verified) c.Note(r.mac + " did not answer with the new settings");
        }
    return results;
}

int Status(const std::vector<Result>& results) {
    for (const Result& r : results)
        if (!r.verified) return kBoardFailed;
    return kSuccess;
}

std::vector<Change> ChangesFromOptions(const Context& c) {
    std::vector<Change> changes;
    // The changes follow the order of Settings(), not that of the command line.
    for (const SettingInfo& s : Settings())
        if (c.Has(s.name)) changes.push_back(ParseChange(s.setting, c.Where(s.name), c.Value(s.name)));
    return changes;
}

}  // namespace

int Set(Context& c) {
    const std::string mac = OneMac(c);
    const std::vector<Change> changes = ChangesFromOptions(c);
    const auto deadline = Clock::now() + c.Seconds("wait", kFindTime + kVerifyTime);
    // The result is dropped: the call puts the check of --format ahead of the writes, while
    // WriteResults asks only after them.
    c.Format({"table", "json"});
    if (changes.empty()) throw UsageError("nothing to change; see orvalis set --help");
    const auto results = Apply(c, {{mac, changes}}, false, deadline, c.Has("to"));
    WriteResults(c, results, false);
    return Status(results);
}

int ApplyFile(Context& c) {
    const auto args = c.Positional();
    if (args.size() != 1) throw UsageError("expected one CSV file (or - for standard input); see orvalis apply --help");
    const milliseconds wait = c.Seconds("wait", kFindTime + kVerifyTime);
    c.Format({"table", "json"});
    const auto boards = ReadBoards(args[0], {c.Has("strict"), [&c](const std::string& note) { c.Note(note); }});
    const bool dryRun = c.Has("dry-run");
    // The file's reading is not counted: the wait is the network's.
    const auto results = Apply(c, boards, dryRun, Clock::now() + wait);
    WriteResults(c, results, dryRun);
    // A missing board fails a dry run too. Status cannot judge a dry run, because boards with a
    // pending write are unverified there.
    for (const Result& r : results)
        if (!r.found) return kBoardFailed;
    return dryRun ? kSuccess : Status(results);
}

}  // namespace orvalis::cli
