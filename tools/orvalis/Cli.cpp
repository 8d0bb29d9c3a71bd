#include "Cli.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>

#include <QCommandLineParser>
#include <QTime>

#include "BoardCsv.h"
#include "Codec.h"
#include "CsvReader.h"
#include "Discovery.h"
#include "LineConnection.h"
#include "Output.h"
#include "Settings.h"
#include "Values.h"
#include "app/Text1252.h"

#ifndef ORVALIS_VERSION
#define ORVALIS_VERSION "0"
#endif

namespace orvalis::cli {

namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

constexpr milliseconds kFindTime = 3s;     // how long a board may take to answer
constexpr milliseconds kVerifyTime = 10s;  // how long a board may take to show a write
constexpr milliseconds kRequestEvery = 1s;
constexpr milliseconds kConnectTime = 10s;
constexpr std::uint16_t kConsolePort = 2051;

struct Option {
    const char* name;
    const char* valueName;  // nullptr for a flag
    std::string help;
};

struct Context;

struct Command {
    const char* name;
    const char* synopsis;
    const char* summary;
    const char* description;
    std::vector<Option> options;
    int (*run)(Context&);
};

struct Context {
    const Command& command;
    QCommandLineParser& parser;
    std::ostream& out;
    std::ostream& err;

    bool Has(const char* name) const { return parser.isSet(QString::fromLatin1(name)); }
    std::string Value(const char* name) const { return parser.value(QString::fromLatin1(name)).toStdString(); }
    std::vector<std::string> Positional() const {
        std::vector<std::string> args;
        for (const QString& a : parser.positionalArguments()) args.push_back(a.toStdString());
        return args;
    }
    std::string Where(const char* option) const { return std::string("option --") + option; }
    milliseconds Seconds(const char* option, milliseconds fallback) const {
        return Has(option) ? ParseSeconds(Where(option), Value(option)) : fallback;
    }
    void Note(const std::string& message) const { err << "orvalis " << command.name << ": " << message << '\n'; }
};

// ------------------------------------------------------------- common steps

std::string OneMac(const Context& c) {
    const auto args = c.Positional();
    if (args.size() != 1) throw UsageError(std::string("expected one MAC address; see orvalis ") + c.command.name + " --help");
    return ParseMac("MAC", args[0]);
}

// Asks every second until each of the MAC addresses has answered or `limit`
// is over; the answer of each that did.
std::map<std::string, Answer> Find(Discovery& d, const std::vector<std::string>& macs, milliseconds limit) {
    std::map<std::string, Answer> found;
    d.Request();
    const int repeats = static_cast<int>(limit / kRequestEvery);
    d.Collect(
        limit,
        [&](const Answer& a) {
            if (std::find(macs.begin(), macs.end(), a.record.MACAdd) == macs.end()) return false;
            found[a.record.MACAdd] = a;
            return found.size() == macs.size();
        },
        kRequestEvery, repeats);
    return found;
}

Answer FindOne(const Context& c, Discovery& d, const std::string& mac) {
    const auto found = Find(d, {mac}, c.Seconds("find", kFindTime));
    if (found.empty()) throw Failure("no board with MAC " + mac + " answered");
    return found.begin()->second;
}

// Asks every second until each board shows its changes or `limit` is over;
// returns the MAC addresses that did.
std::vector<std::string> Verify(Discovery& d, const std::map<std::string, std::vector<Change>>& expected,
                                milliseconds limit) {
    std::vector<std::string> verified;
    if (expected.empty()) return verified;
    d.Request();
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

std::string Hex(const config::ParameterDatagram& d) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : d) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

struct Result {
    std::string mac;
    std::string changed;
    bool verified;
};

void WriteResults(std::ostream& out, const std::vector<Result>& results) {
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

// One board's wanted changes, checked, as `set` or a row of `apply` gave them.
struct Wanted {
    std::string mac;
    std::vector<Change> changes;
};

// Sends the writes (or prints them with dryRun), verifies, and returns the
// results in the order of `boards`.
std::vector<Result> Apply(const Context& c, const std::vector<Wanted>& boards, bool dryRun, milliseconds verifyTime) {
    Discovery d;
    d.Open();
    std::vector<std::string> macs;
    for (const Wanted& w : boards) macs.push_back(w.mac);
    const auto found = Find(d, macs, c.Seconds("find", kFindTime));

    std::vector<Result> results;
    std::map<std::string, std::vector<Change>> sent;
    for (const Wanted& w : boards) {
        const auto f = found.find(w.mac);
        if (f == found.end()) {
            c.Note("no board with MAC " + w.mac + " answered");
            results.push_back({w.mac, "not found", false});
            continue;
        }
        const config::Tparametros& reported = f->second.record;
        const std::vector<Change> differing = Differing(reported, w.changes);
        results.push_back({w.mac, Describe(reported, differing), differing.empty()});
        if (differing.empty()) {
            c.Note(w.mac + " already has these settings; nothing sent");
            continue;
        }
        const config::ParameterDatagram write = BuildWrite(reported, differing);
        for (const std::string& a : AlteredByTheDialog(reported, write, differing))
            c.Note(w.mac + ": as the configuration dialog does, the write also changes the " + a);
        if (dryRun) {
            c.out << w.mac << ' ' << Hex(write) << '\n';
            continue;
        }
        d.Broadcast(config::AsBytes(write), config::InterfaceOf(f->second.origin));
        sent[w.mac] = differing;
    }
    if (dryRun) return results;
    if (!sent.empty()) {
        std::ostringstream seconds;
        seconds << verifyTime.count() / 1000.0;
        c.Note("waiting up to " + seconds.str() + " s for the new settings");
    }
    const auto verified = Verify(d, sent, verifyTime);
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

// ------------------------------------------------------------------ commands

int Discover(Context& c) {
    if (!c.Positional().empty()) throw UsageError("discover takes no arguments");
    const milliseconds timeout = c.Seconds("timeout", kFindTime);
    const std::string format = c.Has("format") ? c.Value("format") : "table";
    if (format != "table" && format != "csv" && format != "json")
        Refuse("option --format", format, "a format (table, csv or json)");
    const int repeat = c.Has("repeat") ? ParseCount("option --repeat", c.Value("repeat")) : 1;
    Discovery d;
    if (c.Has("adapter")) d.KeepToAdapter(c.Value("adapter"));
    d.Open();
    std::vector<Answer> answers;
    d.Request();
    d.Collect(timeout + (repeat - 1) * kRequestEvery,
              [&](const Answer& a) {
                  answers.push_back(a);
                  return false;
              },
              kRequestEvery, repeat - 1);
    if (repeat > 1) answers = MergedByMac(answers);
    if (format == "json")
        WriteJson(c.out, answers);
    else if (format == "csv")
        WriteCsv(c.out, answers);
    else
        WriteTable(c.out, answers);
    c.Note(std::to_string(answers.size()) + (answers.size() == 1 ? " board answered" : " boards answered"));
    return answers.empty() ? kBoardFailed : kSuccess;
}

int Show(Context& c) {
    const std::string mac = OneMac(c);
    Discovery d;
    d.Open();
    WriteShow(c.out, FindOne(c, d, mac));
    return kSuccess;
}

std::vector<Change> ChangesFromOptions(const Context& c) {
    std::vector<Change> changes;
    for (const SettingInfo& s : Settings())
        if (c.Has(s.name)) changes.push_back(ParseChange(s.setting, c.Where(s.name), c.Value(s.name)));
    return changes;
}

int Set(Context& c) {
    const std::string mac = OneMac(c);
    const std::vector<Change> changes = ChangesFromOptions(c);
    const milliseconds wait = c.Seconds("wait", kVerifyTime);
    if (changes.empty()) throw UsageError("nothing to change; see orvalis set --help");
    const auto results = Apply(c, {{mac, changes}}, false, wait);
    WriteResults(c.out, results);
    return Status(results);
}

int Order(Context& c, std::string_view command) {
    const std::string mac = OneMac(c);
    Discovery d;
    d.Open();
    const Answer board = FindOne(c, d, mac);
    d.Broadcast(config::AsBytes(BuildOrder(board.record, command)), config::InterfaceOf(board.origin));
    c.Note("sent " + std::string(command) + " to " + mac);
    return kSuccess;
}

int Restart(Context& c) { return Order(c, config::kCommandReset); }

int Factory(Context& c) {
    OneMac(c);
    if (!c.Has("yes"))
        throw UsageError("this returns every setting of the board to its factory value; add --yes to do it");
    return Order(c, config::kCommandDefault);
}

std::string ColumnNameOf(const std::string& name) {
    std::string out;
    for (char ch : name) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        out.push_back(l == ' ' || l == '_' ? '-' : l);
    }
    const auto first = out.find_first_not_of('-'), last = out.find_last_not_of('-');
    return first == std::string::npos ? "" : out.substr(first, last - first + 1);
}

// The columns of OrvalisConfig's list export: those that name a setting,
// and those apply reads past, so that an exported list can be applied.
const SettingInfo* ExportColumn(const std::string& header) {
    static const std::pair<const char*, const char*> named[] = {
        {"Endereço IP", "ip"},        {"Máscara de sub-rede", "mask"},
        {"IP do Gateway", "gateway"},           {"Porta local", "port"},
        {"Porta remota", "remote-port"},        {"Modo de operação", "mode"},
        {"DHCP", "dhcp"},
    };
    for (const auto& [column, setting] : named)
        if (header == column) return FindSetting(setting);
    return nullptr;
}
bool IgnoredColumn(const std::string& header) {
    for (const std::string& column : config::BoardCsvHeader())
        if (header == column) return true;
    return false;
}
bool MacColumn(const std::string& header) {
    return ColumnNameOf(header) == "mac" || header == config::BoardCsvHeader().front();
}

std::vector<Wanted> ReadBoards(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
    std::stringstream text;
    text << file.rdbuf();
    const auto records = ReadCsv(text.str());
    if (records.empty()) throw UsageError(path + ": no header row");

    std::optional<std::size_t> macColumn;
    std::vector<std::pair<std::size_t, const SettingInfo*>> columns;
    for (std::size_t k = 0; k < records[0].size(); ++k) {
        const std::string& header = records[0][k];
        if (MacColumn(header)) {
            macColumn = k;
        } else if (const SettingInfo* s = FindSetting(ColumnNameOf(header))) {
            columns.emplace_back(k, s);
        } else if (const SettingInfo* e = ExportColumn(header)) {
            columns.emplace_back(k, e);
        } else if (!IgnoredColumn(header)) {
            std::string known = "mac";
            for (const SettingInfo& s : Settings()) known += std::string(", ") + s.name;
            throw UsageError(path + ": unknown column '" + records[0][k] + "' (the columns are " + known + ")");
        }
    }
    if (!macColumn) throw UsageError(path + ": no column 'mac'");
    if (records.size() < 2) throw UsageError(path + ": no board rows");

    std::vector<Wanted> boards;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& record = records[r];
        const std::string row = path + ", row " + std::to_string(r + 1);
        auto cell = [&](std::size_t k) { return k < record.size() ? record[k] : std::string(); };
        Wanted w{ParseMac(row + ", column mac", cell(*macColumn)), {}};
        for (const auto& [k, s] : columns)
            if (!cell(k).empty()) w.changes.push_back(ParseChange(s->setting, row + ", column " + s->name, cell(k)));
        for (const Wanted& earlier : boards)
            if (earlier.mac == w.mac) throw UsageError(row + ": MAC " + w.mac + " is given twice");
        boards.push_back(std::move(w));
    }
    return boards;
}

int ApplyFile(Context& c) {
    const auto args = c.Positional();
    if (args.size() != 1) throw UsageError("expected one CSV file; see orvalis apply --help");
    const milliseconds wait = c.Seconds("wait", kVerifyTime);
    const auto boards = ReadBoards(args[0]);
    const bool dryRun = c.Has("dry-run");
    const auto results = Apply(c, boards, dryRun, wait);
    if (!dryRun) WriteResults(c.out, results);
    for (const Result& r : results)
        if (r.changed == "not found") return kBoardFailed;
    return dryRun ? kSuccess : Status(results);
}

// The board's text as lines with the time each began to arrive.
class LinePrinter {
public:
    explicit LinePrinter(std::ostream& out) : out_(out) {}
    // Returns how many whole lines the bytes completed.
    int Take(const std::string& bytes) {
        int lines = 0;
        for (char ch : bytes) {
            if (pending_.empty() && !started_) {
                began_ = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toStdString();
                started_ = true;
            }
            if (ch == '\n') {
                if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
                Print();
                ++lines;
            } else {
                pending_.push_back(ch);
            }
        }
        return lines;
    }
    void Finish() {
        if (started_) Print();
    }

private:
    void Print() {
        out_ << began_ << ' ' << Utf8(pending_) << '\n' << std::flush;
        pending_.clear();
        started_ = false;
    }
    std::ostream& out_;
    std::string pending_;
    std::string began_;
    bool started_ = false;
};

int Send(Context& c) {
    auto args = c.Positional();
    if (args.size() < 2) throw UsageError("expected HOST[:PORT] and at least one LINE; see orvalis send --help");
    if (c.Has("crlf") && c.Has("no-crlf")) throw UsageError("--crlf and --no-crlf exclude each other");
    const milliseconds wait = c.Seconds("wait", 1s);
    std::string host = args[0];
    std::uint16_t port = kConsolePort;
    if (const auto colon = host.rfind(':'); colon != std::string::npos) {
        const std::string p = ParsePort("HOST:PORT", host.substr(colon + 1));
        port = static_cast<std::uint16_t>(std::stoi(p));
        host.resize(colon);
    }
    if (host.empty()) Refuse("HOST", args[0], "a host name or address");
    if (port == 0) Refuse("HOST:PORT", args[0], "a host with a port 1-65535");
    const std::string ending = c.Has("no-crlf") ? "" : "\r\n";

    LineConnection connection;
    connection.Connect(host, port, kConnectTime);
    LinePrinter printer(c.out);
    bool open = true;
    // Reads until a whole line has come (when untilLine) or `wait` passes
    // without a byte, or the board closes.
    auto read = [&](bool untilLine) {
        auto silentUntil = std::chrono::steady_clock::now() + wait;
        while (open) {
            const auto left = std::chrono::duration_cast<milliseconds>(silentUntil - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            const auto data = connection.Receive(left);
            if (!data) continue;
            silentUntil = std::chrono::steady_clock::now() + wait;
            if (data->empty()) {
                open = false;
                c.Note("the board closed the connection");
                return;
            }
            if (printer.Take(*data) > 0 && untilLine) return;
        }
    };
    for (std::size_t k = 1; k < args.size() && open; ++k) {
        connection.Send(app::ToWindows1252(QString::fromStdString(args[k])) + ending);
        read(true);
    }
    read(false);
    printer.Finish();
    return kSuccess;
}

// ------------------------------------------------------------------ the table

std::vector<Option> SetOptions() {
    std::vector<Option> options;
    for (const SettingInfo& s : Settings()) options.push_back({s.name, s.valueName, s.description});
    options.push_back({"wait", "S", "wait up to S seconds for the board to show the new settings (default 10)"});
    options.push_back({"find", "S", "wait up to S seconds for the board to answer first (default 3)"});
    return options;
}

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"discover", "discover [--timeout S] [--format table|csv|json] [--adapter NAME] [--repeat N]",
         "list the boards that answer",
         "Broadcasts the discovery request as OrvalisConfig does, on every adapter, and prints one row\n"
         "per reply received within S seconds: MAC, IP, mask, gateway, ports, mode, DHCP, firmware and\n"
         "the adapter it came in on. Exit status 1 when no board answered.",
         {{"timeout", "S", "collect replies for S seconds (default 3)"},
          {"format", "FORMAT",
           "table (aligned, for people), csv (as OrvalisConfig's list export) or json (an array of objects)"},
          {"repeat", "N", "send N requests 1 s apart and merge the replies by MAC address"},
          {"adapter", "NAME", "ask on adapter NAME alone and list the boards that answered there"}},
         &Discover},
        {"show", "show MAC", "print every field of one board",
         "Discovers and prints the record of the board with this MAC address as key: value lines.",
         {{"find", "S", "wait up to S seconds for the board to answer (default 3)"}},
         &Show},
        {"set", "set MAC [--ip A] [--mask M] [--gateway G] [--port P] [--mode server|client]\n"
                "           [--remote-ip A] [--remote-port P] [--dhcp on|off] [--timeout T] [--wait S]",
         "change a board's network settings",
         "Discovers the board, builds the write datagram exactly as OrvalisConfig's \"Enviar\" would after\n"
         "the operator had changed these fields (every other field goes out as the board reported it,\n"
         "through the dialog's rules), broadcasts it on the adapter the board answered on, and\n"
         "rediscovers until the board answers with the new settings. Every value is checked before\n"
         "anything is sent. Prints MAC, what changed and whether it was verified; exit status 1 when\n"
         "the board did not answer or did not take them.",
         SetOptions(), &Set},
        {"restart", "restart MAC", "order a board to restart",
         "Discovers the board and broadcasts the RESET order for it.",
         {{"find", "S", "wait up to S seconds for the board to answer (default 3)"}},
         &Restart},
        {"factory", "factory MAC --yes", "return a board to its factory settings",
         "Discovers the board and broadcasts the DEFAU order for it, which returns every setting to its\n"
         "factory value. Refuses without --yes.",
         {{"yes", nullptr, "confirm"}, {"find", "S", "wait up to S seconds for the board to answer (default 3)"}},
         &Factory},
        {"apply", "apply FILE.csv [--dry-run] [--wait S]", "set many boards from a CSV file",
         "Reads one row per board: a header row with the column mac and any of ip, mask, gateway, port,\n"
         "mode, remote-ip, remote-port, dhcp and timeout (values as for set; an empty cell keeps the\n"
         "board's value). Every row is checked before anything is sent. Applies and verifies each board\n"
         "as set does and prints MAC, what changed and verified yes/no; exit status 1 if any board\n"
         "failed. With --dry-run it discovers the boards, prints each write datagram as MAC and hex, and\n"
         "sends no write.",
         {{"dry-run", nullptr, "print the write datagrams as hex; send none"},
          {"wait", "S", "wait up to S seconds for the boards to show the new settings (default 10)"},
          {"find", "S", "wait up to S seconds for the boards to answer first (default 3)"}},
         &ApplyFile},
        {"send", "send HOST[:PORT] [--crlf|--no-crlf] [--wait S] LINE...", "send command lines to a board's console",
         "Opens one TCP connection to HOST (port 2051 unless given), sends each LINE followed by CR LF\n"
         "and, after each, waits for the board's answer; prints every line the board sends with the time\n"
         "it arrived (HH:MM:SS.mmm). Closes after S seconds of silence.",
         {{"crlf", nullptr, "end each line with CR LF (the default)"},
          {"no-crlf", nullptr, "send each line as given"},
          {"wait", "S", "close after S seconds of silence (default 1)"}},
         &Send},
    };
    return commands;
}

std::string OptionsHelp(const std::vector<Option>& options) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Option& o : options)
        rows.emplace_back(std::string("--") + o.name + (o.valueName ? std::string(" ") + o.valueName : ""), o.help);
    rows.emplace_back("-h, --help", "show this help");
    std::size_t width = 0;
    for (const auto& r : rows) width = std::max(width, r.first.size());
    std::string text = "Options:\n";
    for (const auto& r : rows) text += "  " + r.first + std::string(width - r.first.size() + 2, ' ') + r.second + "\n";
    return text;
}

std::string CommandHelp(const Command& command) {
    return std::string("Usage: orvalis ") + command.synopsis + "\n\n" + command.description + "\n\n" +
           OptionsHelp(command.options);
}

std::string ProgramHelp() {
    std::string text =
        "Usage: orvalis COMMAND [OPTIONS] [ARGUMENTS]\n\n"
        "Finds Orvalis I/O boards on the local network and changes their network settings (UDP\n"
        "broadcast to port 49400, replies on port 49401, as OrvalisConfig does), and sends command\n"
        "lines to a board's TCP console. Data goes to standard output, messages to standard error.\n"
        "Exit status: 0 success, 1 a board failed or did not answer, 2 bad usage or input.\n\n"
        "Commands:\n";
    for (const Command& c : Commands())
        text += "  " + std::string(c.name) + std::string(10 - std::strlen(c.name), ' ') + c.summary + "\n";
    text += "\nOptions:\n  -h, --help  show this help (orvalis COMMAND --help for a command's)\n"
            "  --version   show the version\n";
    return text;
}

int RunCommand(const Command& command, const QStringList& arguments, std::ostream& out, std::ostream& err) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    for (const Option& o : command.options) {
        if (o.valueName)
            parser.addOption(QCommandLineOption(QString::fromLatin1(o.name), QString(), QString::fromLatin1(o.valueName)));
        else
            parser.addOption(QCommandLineOption(QString::fromLatin1(o.name)));
    }
    if (!parser.parse(arguments)) throw UsageError(parser.errorText().toStdString() + " See orvalis " + command.name + " --help.");
    if (parser.isSet(QStringLiteral("help"))) {
        out << CommandHelp(command);
        return kSuccess;
    }
    Context context{command, parser, out, err};
    return command.run(context);
}

}  // namespace

int Run(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    const std::string first = arguments.size() > 1 ? arguments[1].toStdString() : "";
    const Command* command = nullptr;
    for (const Command& c : Commands())
        if (first == c.name) command = &c;
    try {
        if (first == "-h" || first == "--help") {
            out << ProgramHelp();
            return kSuccess;
        }
        if (first == "--version") {
            out << "orvalis " ORVALIS_VERSION "\n";
            return kSuccess;
        }
        if (first.empty()) throw UsageError("no command given; see orvalis --help");
        if (!command) throw UsageError("unknown command '" + first + "'; see orvalis --help");
        QStringList rest = arguments.mid(1);  // the command's name stands for the program
        return RunCommand(*command, rest, out, err);
    } catch (const UsageError& e) {
        err << "orvalis" << (command ? std::string(" ") + command->name : "") << ": " << e.what() << '\n';
        return kBadUsage;
    } catch (const Failure& e) {
        err << "orvalis" << (command ? std::string(" ") + command->name : "") << ": " << e.what() << '\n';
        return kBoardFailed;
    } catch (const std::exception& e) {
        err << "orvalis" << (command ? std::string(" ") + command->name : "") << ": " << e.what() << '\n';
        return kBoardFailed;
    }
}

}  // namespace orvalis::cli
