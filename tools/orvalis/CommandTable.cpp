/*
 * Turns a command line into an exit status. Run looks up the first argument in the table that
 * Commands() builds; RunCommand makes a Qt parser from that row's options, wraps it in a Context
 * and calls the row's function. The same rows feed the help text, so an option added to a row is
 * both parsed and documented. The commands written here check their arguments first, then open a
 * Discovery, collect answers through it, and write results to standard output and notes to
 * standard error. Errors travel up as exceptions, which Run prints and maps to an exit status.
 */
#include "orvalis/CommandTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include <QCommandLineParser>

#include "orvalis/ApplyCommand.h"
#include "orvalis/BookCommand.h"
#include "orvalis/ByAddress.h"
#include "orvalis/CommandContext.h"
#include "orvalis/Completions.h"
#include "orvalis/Discovery.h"
#include "orvalis/AnswerFormats.h"
#include "orvalis/SendCommand.h"
#include "orvalis/Settings.h"
#include "orvalis/OptionValues.h"
#include "orvalis/Watch.h"

#ifndef ORVALIS_VERSION
// Has to be a quoted string when the build sets it, because --version joins it to the neighbouring
// literals at compile time.
#define ORVALIS_VERSION "0"
#endif

namespace orvalis::cli {

using std::chrono::milliseconds;

// ------------------------------------------------------------- common steps

std::string OneMac(const Context& c) {
    // The command's own name is not among these: Run passes it in the place of the program's name,
    // which the parser skips. So "show MAC" gives exactly one argument here, and none or two end
    // in a usage error.
    const auto args = c.Positional();
    if (args.size() != 1)
        throw UsageError(std::string("expected one MAC address; see orvalis ") + c.command.name + " --help");
    // The parsed form is what the callers use from here on; Find compares it as plain text with
    // the MAC in a board's record.
    return ParseMac("MAC", args[0]);
}

// The addresses in `macs` have to be distinct. The early end compares the number of boards found
// with the number asked for, so a repeated address keeps the two from meeting and the search runs
// until `limit`.
std::map<std::string, Answer> Find(Discovery& d, const std::vector<std::string>& macs, milliseconds limit) {
    std::map<std::string, Answer> found;
    d.Request();
    // Counts the requests after the first one, which has just gone out. The division drops the
    // remainder: a limit of 2500 ms gives 2 repeats, and one under a second gives none, so the
    // first request stands alone.
    const int repeats = static_cast<int>(limit / kRequestEvery);
    d.Collect(
        limit,
        [&](const Answer& a) {
            // Boards nobody asked for answer the request too; they are passed over and don't count
            // towards the end.
            if (std::find(macs.begin(), macs.end(), a.record.MACAdd) == macs.end()) return false;
            // Keyed by MAC, so a second answer from a board replaces its first instead of raising
            // the count. This happens while another board is still awaited.
            found[a.record.MACAdd] = a;
            return found.size() == macs.size();
        },
        kRequestEvery, repeats);
    return found;
}

// Throws instead of returning an empty answer, so a caller can use the record without a test. The
// wait is -w when given, else kFindTime.
Answer FindOne(const Context& c, Discovery& d, const std::string& mac) {
    const auto found = Find(d, {mac}, c.Seconds("wait", kFindTime));
    if (found.empty()) throw Failure("no board with MAC " + mac + " answered");
    // Find was asked for one MAC and keeps no others, so the first entry is that board's.
    return found.begin()->second;
}

// `formats` must not be empty: its first entry is the default. There is no return after Refuse, so
// this relies on Refuse not coming back.
std::string Context::Format(const std::vector<std::string>& formats) const {
    if (!Has("format")) return formats.front();
    const std::string format = Value("format");
    if (std::find(formats.begin(), formats.end(), format) != formats.end()) return format;
    // Joins the names for the message with commas and a final "or": {"table", "json"} becomes
    // "table or json", and {"table", "csv", "json"} becomes "table, csv or json". A single name
    // stands alone.
    std::string names;
    for (std::size_t k = 0; k < formats.size(); ++k)
        names += (k ? (k + 1 == formats.size() ? " or " : ", ") : "") + formats[k];
    Refuse("option --format", format, "a format (" + names + ")");
}

namespace {

// ------------------------------------------------------------------ commands

int Discover(Context& c) {
    // From here to the Discovery below, options are read and their combinations checked, so a
    // usage error is reported before anything is opened or sent.
    if (!c.Positional().empty()) throw UsageError("discover takes no arguments");
    const bool watch = c.Has("watch");
    const std::string format = c.Format({"table", "csv", "json", "jsonl", "export"});
    // Counts the first request too, so --repeat 3 means one request and two repeats. The default
    // wait grows by the gaps between them: kFindTime plus 2 s for three requests.
    const int repeat = c.Has("repeat") ? ParseCount("option --repeat", c.Value("repeat")) : 1;
    // -w bounds the whole search, the repeated requests within it; without
    // it each request is followed by the usual wait.
    const milliseconds wait = c.Seconds("wait", kFindTime + (repeat - 1) * kRequestEvery);
    // Zero stands for "no expectation": it turns off the early end in the callback below, and the
    // final comparison can't fail against it because the count is unsigned.
    const std::size_t expect = c.Has("expect")
                                   ? static_cast<std::size_t>(ParseCount("option --expect", c.Value("expect")))
                                   : 0;
    const bool tabular = format == "table" || format == "csv";
    if ((c.Has("fields") || c.Has("no-header")) && !tabular)
        throw UsageError("--fields and --no-header go with the table and csv formats");
    // Kept empty when not given, not filled with a default here, because the default columns
    // differ: --watch has its own short list, csv takes ShowKeys(), and the table goes to a
    // different overload of WriteTable.
    const auto fields = c.Has("fields") ? std::optional(ParseFields("option --fields", c.Value("fields")))
                                        : std::nullopt;
    // A watch has no final list to write, so it takes the two formats that can be written a line
    // at a time. It has no point at which a count of boards or requests would be complete either.
    if (watch) {
        if (format != "table" && format != "jsonl") throw UsageError("--watch writes the table or jsonl format");
        if (c.Has("expect") || c.Has("repeat"))
            throw UsageError("--watch searches again by itself: no --expect or --repeat");
    } else if (c.Has("interval")) {
        throw UsageError("--interval goes with --watch");
    }
    // This default reaches WriteExport alone; the csv format takes no separator.
    char separator = ',';
    if (c.Has("separator")) {
        // Compared as a whole string, so ";;" or an empty value is refused and given[0] below is
        // the entire value.
        const std::string given = c.Value("separator");
        if (format != "export") throw UsageError("option --separator goes with --format export");
        if (given != "," && given != ";") throw UsageError("option --separator: '" + given + "' is not ',' or ';'");
        separator = given[0];
    }
    // The specs are parsed before the combination is checked, so a malformed SPEC is reported
    // ahead of a clash with --adapter, --repeat or --watch.
    const bool byAddress = c.Has("to");
    const std::vector<config::AddressRange> ranges = byAddress ? ToOption(c.Values("to"))
                                                               : std::vector<config::AddressRange>{};
    if (byAddress && (c.Has("adapter") || c.Has("repeat") || watch))
        throw UsageError("option --to searches by address: it goes with neither --adapter, --repeat nor --watch");
    Discovery d;
    // The adapter is chosen before the opening; keep these two steps in this order.
    if (c.Has("adapter")) d.KeepToAdapter(c.Value("adapter"));
    c.Open(d);
    if (watch) {
        // The columns of a watch when --fields is absent. The -w value is passed on as an
        // optional, so that "not given" stays distinct from the default wait computed above: a
        // watch without -w has no time limit.
        const std::vector<std::string> watched{"mac", "ip", "port", "mode", "adapter"};
        return Watch(c, d,
                     {format, c.Seconds("interval", kWatchInterval), c.Has("wait") ? std::optional(wait) : std::nullopt,
                      fields.value_or(watched), !c.Has("no-header")});
    }
    // `answers` holds what will be printed and may have several entries for one board, while
    // `macs` counts distinct boards. --expect is measured against `macs`.
    std::vector<Answer> answers;
    std::set<std::string> macs;
    AddressFindings findings;
    // Without -w the limit is an hour, which in practice is no limit: at about 2000 addresses a
    // second, the 4096 allowed take some two seconds to ask. --expect doesn't end this search
    // early; it is checked at the end.
    if (byAddress) {
        // -w bounds the search as it bounds a broadcast's answers.
        findings = SearchByAddress(d, ranges, c.Has("wait") ? wait : std::chrono::milliseconds(std::chrono::hours(1)));
        // A subnet is asked by unicast and by directed broadcast, so one board can answer twice;
        // merging leaves one row for it.
        answers = MergedByMac(findings.answers);
        for (const Answer& a : answers) macs.insert(a.record.MACAdd);
    } else {
        d.Request();
        d.Collect(
            wait,
            [&](const Answer& a) {
                answers.push_back(a);
                macs.insert(a.record.MACAdd);
                // Ends on distinct boards, not on replies: with --expect 2, two replies from the
                // same board keep the search going.
                return expect > 0 && macs.size() >= expect;
            },
            kRequestEvery, repeat - 1);
    }
    // With a single request the replies stay as they came, one row each. With more, a board is
    // likely to answer several times, so its replies are merged by MAC.
    if (repeat > 1) answers = MergedByMac(answers);
    // Comes after the merging and before the writers, so whichever format is chosen sees the
    // names.
    NameFromBook(answers);
    const bool header = !c.Has("no-header");
    // The json format is one array written in a single call; jsonl writes a complete object for
    // each answer, so a reader can take it line by line.
    if (format == "json") {
        WriteJson(c.out, answers);
    } else if (format == "jsonl") {
        for (const Answer& a : answers) c.out << "{" << JsonHead("board") << ", " << JsonMembers(a) << "}\n";
    } else if (format == "csv") {
        WriteCsv(c.out, answers, fields.value_or(ShowKeys()), header);
    } else if (format == "export") {
        WriteExport(c.out, answers, separator);
    } else if (fields) {
        WriteTable(c.out, answers, *fields, header);
    } else {
        WriteTable(c.out, answers, header);
    }
    // The summary goes to standard error through Note, which keeps standard output fit for a
    // script to read and lets -q silence it.
    if (byAddress)
        NoteFindings(c, ranges, findings);
    else
        c.Note(std::to_string(answers.size()) + (answers.size() == 1 ? " board answered" : " boards answered"));
    // The rows are already printed, so a shortfall changes the exit status and not the output.
    // With --expect 5 and three boards answering, the three are listed and the command still
    // fails.
    if (macs.size() < expect) {
        c.Note("expected " + std::to_string(expect) + ", " + std::to_string(macs.size()) + " answered");
        return kBoardFailed;
    }
    return answers.empty() ? kBoardFailed : kSuccess;
}

// The MAC and the format are checked before the discovery opens. A board that doesn't answer
// leaves through the Failure thrown by FindOne, with nothing written to standard output.
int Show(Context& c) {
    const std::string mac = OneMac(c);
    const bool json = c.Format({"table", "json"}) == "json";
    Discovery d;
    c.Open(d);
    const Answer board = FindOne(c, d, mac);
    if (json)
        c.out << "{" << JsonHead("board") << ", " << JsonMembers(board) << "}\n";
    else
        WriteShow(c.out, board);
    return kSuccess;
}

// Shared by Restart and Factory, which differ in the order word they pass. The board has to be
// found first: BuildOrder works from the record it reported, and the datagram leaves by the
// interface its answer came in on.
int Order(Context& c, std::string_view command) {
    const std::string mac = OneMac(c);
    const bool json = c.Format({"table", "json"}) == "json";
    Discovery d;
    c.Open(d);
    // Must come before FindOne, since the search and the order below both go through this same
    // Discovery. The -w value is given to this step and again to FindOne; without it an hour
    // stands for no limit.
    if (c.Has("to"))
        KeepToBoardByAddress(c, d, mac, c.Seconds("wait", std::chrono::milliseconds(std::chrono::hours(1))));
    const Answer board = FindOne(c, d, mac);
    d.Broadcast(config::AsBytes(BuildOrder(board.record, command)), config::InterfaceOf(board.origin));
    // Nothing is read back after the order goes out, so the output claims "sent" and not that the
    // board obeyed.
    if (json)
        c.out << "{" << JsonHead("order") << ", \"mac\": " << JsonString(mac)
              << ", \"order\": " << JsonString(std::string(command)) << ", \"sent\": true}\n";
    c.Note("sent " + std::string(command) + " to " + mac);
    return kSuccess;
}

// A table row holds a plain function taking a Context, so this wrapper, like Factory, supplies the
// order word.
int Restart(Context& c) { return Order(c, config::kCommandReset); }

int Factory(Context& c) {
    // Called for its check alone; Order parses the MAC again. It makes a missing or malformed MAC
    // the first complaint, ahead of the missing --yes.
    OneMac(c);
    // Refused before Order opens a discovery, so without the confirmation no datagram leaves.
    if (!c.Has("yes"))
        throw UsageError("this returns every setting of the board to its factory value; add --yes to do it");
    return Order(c, config::kCommandDefault);
}

}  // namespace

// ------------------------------------------------------------------ the table

namespace {

// Shared by set, restart and factory. Commands() copies it into their rows on its first call,
// which therefore has to come after this file's static objects are initialised; the same goes for
// kFormatTable.
const Option kToOne{"to", "SPEC",
                    "find the board by address (an address, a range A-B or a subnet A/N) and send to it by "
                    "unicast; may be given several times",
                    't'};
// The fields are filled by position, so the unused alias has to be written as nullptr to reach the
// value kind and the words after it.
const Option kFormatTable{"format",    "FORMAT", "table (the default) or json (one object per result)",
                          'f',         nullptr,  ValueKind::Words,
                          "table json"};
// The keys --fields takes, as the words of its completion.
const char* FieldWords() {
    // Static because Option::words is a bare pointer: the text must outlive the call. It is built
    // once, from ShowKeys(), so a key added there is offered by the completion too.
    static const std::string words = [] {
        std::string text;
        for (const std::string& key : ShowKeys()) text += (text.empty() ? "" : " ") + key;
        return text;
    }();
    return words.c_str();
}

// " (default S)" for a wait of `time`, in seconds as the options take them.
std::string DefaultSeconds(milliseconds time) {
    // Dividing by 1000.0 keeps fractions, and the stream drops trailing zeros: 10000 ms gives "
    // (default 10)" and 2500 ms would give " (default 2.5)".
    std::ostringstream text;
    text << " (default " << time.count() / 1000.0 << ')';
    return text.str();
}

// `first` is put straight after "answer" and so carries its own leading space: " first" gives "to
// answer first (default ...".
std::string FindHelp(const char* who, const char* first = "") {
    return std::string("wait up to S seconds for ") + who + " to answer" + first + DefaultSeconds(kFindTime);
}

// Accepts --find as another spelling of --wait. Commands with a separate find option, set and
// apply, can't use this one, since the parser refuses a name that is already registered.
Option FindOption(const char* who) { return {"wait", "S", FindHelp(who), 'w', "find"}; }

// The settings come from Settings(), so one added there becomes an option of set, with its help,
// without a change here. They get no short letter.
std::vector<Option> SetOptions() {
    std::vector<Option> options;
    for (const SettingInfo& s : Settings()) options.push_back({s.name, s.valueName, s.description, 0, s.alias});
    // Covers both phases, hence the sum of the two times as its default; find below limits the
    // first phase within that total.
    options.push_back({"wait", "S",
                       "end within S seconds in all: the board's answer, then its new settings" +
                           DefaultSeconds(kFindTime + kVerifyTime),
                       'w'});
    options.push_back({"find", "S", "of those, " + FindHelp("the board", " first")});
    options.push_back(kFormatTable);
    options.push_back(kToOne);
    return options;
}

}  // namespace

const std::vector<Command>& Commands() {
    // Built on the first call and constant afterwards, so Run can keep a pointer to a row and
    // Context a reference. The order of the rows is their order in the program's help. An option's
    // name has to match the text its command passes to Has and Value, as nothing ties the two
    // together at compile time.
    static const std::vector<Command> commands{
        {"discover",
         "discover [-w S] [-e N] [-f table|csv|json|jsonl|export [--separator ';']] [-a NAME] [-r N]\n"
         "         [--fields LIST] [--no-header] [-t SPEC]...\n"
         "discover --watch [--interval S] [-w S] [-f table|jsonl] [-a NAME] [--fields LIST] [--no-header]",
         "list the boards that answer",
         "Broadcasts the discovery request as OrvalisConfig does, on every adapter, and prints one row\n"
         "per reply received within S seconds: MAC, IP, mask, gateway, ports, mode, DHCP, firmware and\n"
         "the adapter it came in on. Exit status 1 when no board answered.\n"
         "With --watch, searches again every S seconds of --interval and prints a line as each board\n"
         "appears, changes (IP, port or mode) or goes silent (no answer to two searches), with the\n"
         "time and the event (appeared, changed, silent), until Ctrl+C (exit status 0), the end of -w\n"
         "S when given, or a reader of its output that has gone.\n"
         "With --to, asks each address of SPEC instead, by unicast, and a subnet also by its directed\n"
         "broadcast (at most 4096 addresses, about 2000 a second); an address where no board answers\n"
         "but TCP port 2051 accepts is noted as a console without discovery answer.",
         {{"wait", "S",
           "collect replies for S seconds" + DefaultSeconds(kFindTime) + "; with --watch, end after S seconds", 'w',
           "timeout"},
          {"expect", "N",
           "end as soon as N distinct boards answered; exit status 1 when fewer answered within S seconds", 'e'},
          {"format", "FORMAT",
           "table (aligned, for people), csv (for scripts: the JSON keys as its header, LF, cells as they "
           "are), json (an array of objects), jsonl (one object a line) or export (for spreadsheets: as "
           "OrvalisConfig's list export, CR LF, a byte order mark, formulas guarded)",
           'f', nullptr, ValueKind::Words, "table csv json jsonl export"},
          {"repeat", "N",
           "send N requests 1 s apart (those within S seconds) and merge the replies by MAC address; S is "
           "then " +
               std::to_string(kFindTime.count() / 1000) + " + N - 1 unless given",
           'r'},
          {"adapter", "NAME", "ask on adapter NAME alone and list the boards that answered there", 'a', nullptr,
           ValueKind::Adapter},
          {"fields", "LIST", "the table's or csv's columns: JSON keys joined by commas (mac,ip,port...), in that order",
           0, nullptr, ValueKind::WordList, FieldWords()},
          {"no-header", nullptr, "no header row in the table or csv"},
          {"watch", nullptr, "search again and again and print each board that appears, changes or goes silent"},
          {"interval", "S", "with --watch: search every S seconds" + DefaultSeconds(kWatchInterval)},
          {"separator", "SEP",
           "with --format export: split the fields at SEP, ',' (the default, for scripts) or ';' (what Excel on a "
           "Brazilian Windows opens in columns)",
           0, nullptr, ValueKind::Words, ", ;"},
          {"to", "SPEC",
           "ask an address (10.1.0.23), a range (10.1.0.10-10.1.0.60) or a subnet (10.1.0.0/24) instead of "
           "broadcasting; may be given several times",
           't'}},
         &Discover},
        {"show",
         "show MAC [-w S] [-f table|json]",
         "print every field of one board",
         "Discovers and prints the record of the board with this MAC address as key: value lines.",
         {FindOption("the board"), kFormatTable},
         &Show,
         Operand::Mac},
        {"set",
         "set MAC [--ip A] [--mask M] [--gateway G] [--port P] [--mode server|client] [--remote-ip A] "
         "[--remote-port P] [--dhcp on|off] [--inactivity MIN] [-w S] [-f table|json] [-t SPEC]...",
         "change a board's network settings",
         "Discovers the board, builds the write datagram exactly as OrvalisConfig's \"Enviar\" would after\n"
         "the operator had changed these fields (every other field goes out as the board reported it,\n"
         "through the dialog's rules), broadcasts it on the adapter the board answered on, and\n"
         "rediscovers until the board answers with the new settings. Every value is checked before\n"
         "anything is sent. Prints MAC, what changed and whether it was verified; exit status 1 when\n"
         "the board did not answer or did not take them.",
         SetOptions(), &Set, Operand::Mac},
        {"restart",
         "restart MAC [-w S] [-f table|json] [-t SPEC]...",
         "order a board to restart",
         "Discovers the board and broadcasts the RESET order for it (with --to, sends it to the board's\n"
         "address).",
         {FindOption("the board"), kFormatTable, kToOne},
         &Restart,
         Operand::Mac},
        {"factory",
         "factory MAC --yes [-w S] [-f table|json] [-t SPEC]...",
         "return a board to its factory settings",
         "Discovers the board and broadcasts the DEFAU order for it, which returns every setting to its\n"
         "factory value (with --to, sends it to the board's address). Refuses without --yes.",
         {{"yes", nullptr, "confirm", 'y'}, FindOption("the board"), kFormatTable, kToOne},
         &Factory,
         Operand::Mac},
        {"apply",
         "apply FILE.csv|- [-n] [-w S] [-f table|json] [--strict]",
         "set many boards from a CSV file",
         "Reads one row per board: a header row with the column mac and any of ip, mask, gateway, port,\n"
         "mode, remote-ip, remote-port, dhcp and inactivity (or timeout) (values as for set; an empty cell\n"
         "keeps the board's value), separated by commas or by semicolons; - reads standard input. A file\n"
         "that is not UTF-8 is read as Windows-1252 (Excel's CSV), with a note; a column apply does not\n"
         "know is ignored, with a note (--strict refuses it). Every row is checked before anything is\n"
         "sent. Applies and verifies each board\n"
         "as set does and prints MAC, what changed and verified yes/no; exit status 1 if any board\n"
         "failed. With --dry-run it discovers the boards, prints each write datagram as MAC and hex, and\n"
         "sends no write. Input beyond 16 MiB is refused.",
         {{"dry-run", nullptr, "print the write datagrams as hex; send none", 'n'},
          {"strict", nullptr, "refuse a column apply does not know"},
          {"wait", "S",
           "end within S seconds in all: the boards' answers, then their new settings" +
               DefaultSeconds(kFindTime + kVerifyTime),
           'w'},
          {"find", "S", "of those, " + FindHelp("the boards", " first")},
          kFormatTable},
         &ApplyFile,
         Operand::File},
        {"book",
         "book list|add SPEC...|remove SPEC|MAC...|name MAC [NAME] [-f table|json]",
         "list or change the address book",
         "The address book OrvalisConfig keeps for boards behind a router: the addresses, ranges and\n"
         "subnets searched, which every \"Atualizar\" searches again, and each board found by address\n"
         "with its name. list prints them; add keeps searches (SPEC as for discover --to); remove\n"
         "takes a search or a board (by MAC) away; name gives a board a name (none: takes it away),\n"
         "which discover prints as name.",
         {kFormatTable},
         &BookCommand},
        {"send",
         "send HOST[:PORT] [--crlf|--no-crlf] [-w S] [-f table|json] [--hex] [--send-hex BYTES]... "
         "[LINE...|-]\n"
         "send HOST[:PORT] [--crlf|--no-crlf] [-w S] [--submac PREFIX] --sequence FILE NAME\n"
         "send --listen [ADDRESS:]PORT [-w S] [-f table|json] [--hex] [--send-hex BYTES]... [LINE...|-]\n"
         "send --listen [ADDRESS:]PORT [-w S] [--submac PREFIX] --sequence FILE NAME",
         "send command lines to a board's console",
         "Opens one TCP connection to HOST (port 2051 unless given), sends each LINE followed by CR LF\n"
         "and, after each, waits for the board's answer; prints every line the board sends with the time\n"
         "it arrived (HH:MM:SS.mmm). Closes after S seconds of silence. A LINE - stands for the lines\n"
         "of standard input.\n"
         "With --sequence, plays the sequence NAME of FILE (the JSON file OrvalisManager exports):\n"
         "its lines (each after \"PREFIX;\" with --submac, as the console's SUB MAC field puts it),\n"
         "pauses and waits for an answer (a wait sees the answer to the last line sent, even one that\n"
         "came during a pause before the wait, then what comes after); exit status 1 when a wait timed\n"
         "out or the connection failed, 2 when FILE cannot be read or holds no sequence NAME.\n"
         "With --listen, waits for a board in client mode to connect to PORT (on every address of this\n"
         "PC, or on ADDRESS only) instead of connecting to HOST, takes the first board that does and\n"
         "then sends as above; -w S then bounds the whole command (default 60): exit status 1 when no\n"
         "board connected in time.",
         {{"crlf", nullptr, "end each line with CR LF (the default)"},
          {"no-crlf", nullptr, "send each line as given"},
          {"wait", "S",
           "close after S seconds of silence (default 1); give up connecting after S seconds too "
           "when given (else 10); with --listen, end after S seconds (default 60)",
           'w'},
          {"listen", "[ADDRESS:]PORT", "wait for the board to connect to PORT (a board in client mode)"},
          {"format", "FORMAT", "table (time and line, the default) or json (an array of {time, line})", 'f', nullptr,
           ValueKind::Words, "table json"},
          {"sequence", "FILE", "play the sequence NAME of the sequences file FILE", 0, nullptr, ValueKind::File},
          {"submac", "PREFIX", "with --sequence: send PREFIX; before each line of the sequence"},
          {"hex", nullptr,
           "show each line received in hexadecimal too, its ending included, beside the text (its control "
           "characters escaped)"},
          {"send-hex", "BYTES",
           "send a line given as hexadecimal bytes (\"42 39 3B\"), after the LINEs; may be given again"}},
         &Send,
         Operand::HostThenLines},
    };
    return commands;
}

const std::vector<Option>& CommonOptions() {
    // Added to each command's parser and help, so a command's own options must not reuse these
    // names or the letters q, v and h. Context looks up "quiet" and "verbose" by these spellings.
    static const std::vector<Option> options{
        {"quiet", nullptr, "no notes on standard error (errors still)", 'q'},
        {"verbose", nullptr, "each datagram sent and received on standard error", 'v'},
        {"help", nullptr, "show this help", 'h'},
    };
    return options;
}

namespace {

constexpr std::size_t kHelpWidth = 80;

// Words joined into lines of at most kHelpWidth columns, every line but the
// first indented by `indent` (the first starts at column `start`). A bracket
// group ("[--mode server|client]") stays on one line.
std::string Wrapped(const std::string& text, std::size_t start, std::size_t indent) {
    // Works in two passes: split the text into words, then lay them out. Line breaks in the source
    // text count as spaces, so a description is reflowed and its own breaks are lost.
    std::vector<std::string> words;
    int depth = 0;
    std::string word;
    for (char ch : text) {
        if ((ch == ' ' || ch == '\n') && depth == 0) {
            // Runs of spaces give empty words, which are dropped here.
            if (!word.empty()) words.push_back(word);
            word.clear();
            continue;
        }
        // Tracks nesting, so "[-f csv|export [--separator ';']]" goes through depths 1, 2, 1 and 0
        // and stays one word. Brackets have to balance: after a stray one the depth doesn't return
        // to zero and the rest of the text is no longer split.
        depth += (ch == '[') - (ch == ']');
        word.push_back(ch == '\n' ? ' ' : ch);
    }
    if (!word.empty()) words.push_back(word);
    std::string out;
    std::size_t column = start;
    bool lineStarted = false;
    for (const std::string& w : words) {
        // The 1 is the space before the word. At column 75 a word of 4 fits exactly (75 + 1 + 4 =
        // 80) and one of 5 moves to the next line. A word too long for any line is written whole,
        // since a line not yet started is not broken. Sizes are in bytes, so a non-ASCII letter
        // counts as more than one column.
        if (lineStarted && column + 1 + w.size() > kHelpWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineStarted = false;
        }
        if (lineStarted) {
            out += ' ';
            ++column;
        }
        out += w;
        column += w.size();
        lineStarted = true;
    }
    return out;
}

// Builds the left column first, because its widest entry decides where the help texts start. An
// option without a short letter gets four spaces in place of "-w, ", which keeps the long names
// aligned. Aliases are not shown.
std::string OptionsHelp(const std::vector<Option>& options) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Option& o : options)
        rows.emplace_back((o.shortName ? std::string("-") + o.shortName + ", " : std::string("    ")) + "--" + o.name +
                              (o.valueName ? std::string(" ") + o.valueName : ""),
                          o.help);
    std::size_t width = 0;
    for (const auto& r : rows) width = std::max(width, r.first.size());
    std::string text = "Options:\n";
    // Two spaces before and at least two after the left column put the help at column width + 4,
    // the same figure Wrapped gets as start and indent. For "-w, --wait S", 12 characters, as the
    // widest entry, that is column 16.
    for (const auto& r : rows)
        text += "  " + r.first + std::string(width - r.first.size() + 2, ' ') +
                Wrapped(r.second, width + 4, width + 4) + "\n";
    return text;
}

std::string CommandHelp(const Command& command) {
    // A copy, because the common options are appended and the table itself is constant.
    std::vector<Option> options = command.options;
    options.insert(options.end(), CommonOptions().begin(), CommonOptions().end());
    // One usage form a line (or more, wrapped), each under the first.
    std::string usage;
    const std::string synopsis = command.synopsis;
    // When no line break is left, find gives npos and min turns it into the end of the text; start
    // then becomes size + 1 and the loop ends. "a\nb" yields "a" from 0 to 1, then "b" from 2 to
    // 3, and stops at 4.
    for (std::size_t start = 0; start <= synopsis.size();) {
        const std::size_t end = std::min(synopsis.find('\n', start), synopsis.size());
        usage += (usage.empty() ? "Usage: orvalis " : "\n       orvalis ") +
                 Wrapped(synopsis.substr(start, end - start), 15, 17);
        start = end + 1;
    }
    return usage + "\n\n" + Wrapped(command.description, 0, 0) + "\n\n" + OptionsHelp(options);
}

std::string ProgramHelp() {
    std::string text = "Usage: orvalis COMMAND [OPTIONS] [ARGUMENTS]\n\n" +
                       Wrapped(
                           "Finds Orvalis I/O boards on the local network and changes their network settings (UDP "
                           "broadcast to port 49400, replies on port 49401, as OrvalisConfig does), and sends "
                           "command lines to a board's TCP console. Data goes to standard output, messages to "
                           "standard error. Exit status: 0 success, 1 a board failed or did not answer, 2 bad "
                           "usage or input.",
                           0, 0) +
                       "\n\nCommands:\n";
    // Pads the names to ten columns, so a command's name can have at most ten characters: a longer
    // one would make the unsigned subtraction wrap round to a huge length. "discover" gets two
    // spaces.
    for (const Command& c : Commands())
        text += "  " + std::string(c.name) + std::string(10 - std::strlen(c.name), ' ') + c.summary + "\n";
    text +=
        "\nOptions:\n  -h, --help  show this help (orvalis COMMAND --help for a command's)\n"
        "  --version   show the version\n";
    return text;
}

void AddOption(QCommandLineParser& parser, const Option& o) {
    // The names in one list are synonyms to Qt, so a command that asks for "wait" also sees a
    // value given as -w or by the alias.
    QStringList names{QString::fromLatin1(o.name)};
    if (o.shortName) names << QString(QChar::fromLatin1(o.shortName));
    if (o.alias) names << QString::fromLatin1(o.alias);
    // Qt takes an option to expect a value when it has a value name. The description is left empty
    // because the help comes from OptionsHelp and not from Qt.
    if (o.valueName)
        parser.addOption(QCommandLineOption(names, QString(), QString::fromLatin1(o.valueName)));
    else
        parser.addOption(QCommandLineOption(names));
}

// `arguments` starts with the command's name, which the parser skips as if it were the program's.
int RunCommand(const Command& command, const QStringList& arguments, std::ostream& out, std::ostream& err) {
    QCommandLineParser parser;
    // GNU style: "-qv" is -q -v, "-e5" and "-fjson" carry their value.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const Option& o : CommonOptions()) AddOption(parser, o);
    for (const Option& o : command.options) AddOption(parser, o);
    // Uses parse and not process, which would print the error and end the program itself. This way
    // the error reaches Run as an exception, and output stays on the streams passed in.
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText().toStdString() + " See orvalis " + command.name + " --help.");
    // Tested before the command runs, so "show --help" works without a MAC. It comes after the
    // parsing, so an unknown option beside --help is still an error.
    if (parser.isSet(QStringLiteral("help"))) {
        out << CommandHelp(command);
        return kSuccess;
    }
    // Holds references to the parser and the streams, so it is valid only while this call lasts.
    Context context{command, parser, out, err};
    return command.run(context);
}

}  // namespace

int Run(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    // Empty when no argument was given; no command has an empty name, so that case reaches the "no
    // command given" error below.
    const std::string first = arguments.size() > 1 ? arguments[1].toStdString() : "";
    const Command* command = nullptr;
    // Looked up outside the try block, so that the handlers can name the command in their
    // messages.
    for (const Command& c : Commands())
        if (first == c.name) command = &c;
    try {
        // These three options are recognised only as the first argument; after a command's name
        // they are left to that command's parser.
        if (first == "-h" || first == "--help") {
            out << ProgramHelp();
            return kSuccess;
        }
        if (first == "--completions") {  // hidden: what the build installs for each shell
            // The three are the program's name, --completions and the shell.
            if (arguments.size() != 3) throw UsageError("--completions takes one shell: bash, zsh or fish");
            out << CompletionScript(arguments[2].toStdString());
            return kSuccess;
        }
        if (first == "--version") {
            out << "orvalis " ORVALIS_VERSION "\n";
            return kSuccess;
        }
        if (first.empty()) throw UsageError("no command given; see orvalis --help");
        if (!command) throw UsageError("unknown command '" + first + "'; see orvalis --help");
        // Turns "orvalis show MAC" into "show MAC", so the parser's positional arguments start at
        // the MAC.
        QStringList rest = arguments.mid(1);  // the command's name stands for the program
        return RunCommand(*command, rest, out, err);
    } catch (const UsageError& e) {
        // The command's name appears once it has been recognised: "orvalis show: ..." for its own
        // errors, plain "orvalis: ..." for an unknown command.
        err << "orvalis" << (command ? std::string(" ") + command->name : "") << ": " << Shown(e.what()) << '\n';
        return kBadUsage;
    } catch (const Failure& e) {
        err << "orvalis" << (command ? std::string(" ") + command->name : "") << ": " << Shown(e.what()) << '\n';
        return kBoardFailed;
    } catch (const std::exception& e) {
        // Catches what the two handlers above don't, such as an exception of the standard library,
        // so it ends as a message and the status of a failed board instead of terminating the
        // program.
        err << "orvalis" << (command ? std::string(" ") + command->name : "") << ": " << Shown(e.what()) << '\n';
        return kBoardFailed;
    }
}

}  // namespace orvalis::cli
