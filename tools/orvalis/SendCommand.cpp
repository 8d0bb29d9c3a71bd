#include "orvalis/SendCommand.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QTime>

#include "qtcore/SequenceFile.h"
#include "orvalis/Files.h"
#include "orvalis/LineConnection.h"
#include "sequence/Runner.h"
#include "orvalis/AnswerFormats.h"
#include "qtcore/QStringCodePage.h"
#include "qtcore/QStringCodePageExact.h"
#include "system/Ipv4.h"
#include "text/HostPort.h"
#include "text/Ipv4Text.h"
#include "orvalis/OptionValues.h"

namespace orvalis::cli {

namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

constexpr milliseconds kConnectTime = 10s;
// How long --listen waits for the board, and the command lasts at most.
constexpr milliseconds kListenTime = 60s;
// Used when the host argument carries no ":PORT".
constexpr std::uint16_t kConsolePort = 2051;

// Bytes as pairs of upper-case hexadecimal digits, a space between pairs.
std::string SpacedHex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char b : bytes) {
        if (!hex.empty()) hex += ' ';
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// "42 39 3B" (or "42393B", either case) as its bytes: groups of whole
// pairs of digits, a space or more between groups.
std::string BytesOfHex(const std::string& where, const std::string& text) {
    std::string bytes;
    bool ok = true;
    std::size_t start = 0;
    while (ok && start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string group = text.substr(start, end - start);
        ok = group.size() % 2 == 0 && std::all_of(group.begin(), group.end(), [](char ch) {
                 return std::isxdigit(static_cast<unsigned char>(ch));
             });
        for (std::size_t k = 0; ok && k < group.size(); k += 2)
            bytes += static_cast<char>(std::stoi(group.substr(k, 2), nullptr, 16));
        start = end + 1;
    }
    if (!ok || bytes.empty()) Refuse(where, text, "bytes in hexadecimal (pairs of digits, such as 42 39 3B)");
    return bytes;
}

// The board's text as lines with the time each began to arrive: "time text"
// lines, or with json an array of {"time", "line"} objects; with hex each
// line's bytes too, its ending included ("time text  [42 39 0D 0A]", the
// text's control characters escaped; "hex" in JSON).
class LinePrinter {
public:
    LinePrinter(std::ostream& out, bool json, bool hex = false) : out_(out), json_(json), hex_(hex) {}
    // Returns how many whole lines the bytes completed.
    int Take(const std::string& bytes) {
        int lines = 0;
        for (char ch : bytes) {
            if (pending_.empty() && !started_) {
                began_ = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toStdString();
                started_ = true;
            }
            raw_.push_back(ch);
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
        if (json_) out_ << (printed_ ? "\n]\n" : "[]\n") << std::flush;
    }

private:
    void Print() {
        if (json_)
            out_ << (printed_ ? ",\n  " : "[\n  ") << "{\"time\": " << JsonString(began_)
                 << ", \"line\": " << JsonString(Utf8(pending_))
                 << (hex_ ? ", \"hex\": " + JsonString(SpacedHex(raw_)) : std::string()) << "}" << std::flush;
        else if (hex_)
            out_ << began_ << ' ' << Shown(Utf8(pending_)) << "  [" << SpacedHex(raw_) << "]\n" << std::flush;
        else
            out_ << began_ << ' ' << Utf8(pending_) << '\n' << std::flush;
        raw_.clear();
        if (!out_) throw Failure("cannot write to standard output");
        printed_ = true;
        pending_.clear();
        started_ = false;
    }
    std::ostream& out_;
    bool json_;
    bool hex_;
    std::string raw_;  // the line's bytes as they came
    bool printed_ = false;
    std::string pending_;
    std::string began_;
    bool started_ = false;
};

// The bytes of a text that goes to the board as given, or a UsageError that
// names the first character Windows-1252 has none for.
std::string BoardBytes(const std::string& what, const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    if (const auto bad = app::FirstUnencodable(text))
        throw UsageError(what + " '" + utf8 + "': the character '" +
                         QString::fromUcs4(&bad->codePoint, 1).toStdString() + "' (" +
                         app::CodePointName(bad->codePoint) +
                         ") has no byte in Windows-1252, the board's code page; nothing was sent");
    return app::ToWindows1252(text);
}

// A sequence's name inside the runner's 8-bit texts.
std::string Shown(const std::string& name) { return app::ToWindows1252Shown(QString::fromStdString(name)); }

// The sequence NAME of FILE, or a UsageError (a bad file, an unknown name).
sequence::Sequence SequenceOf(const std::string& file, const std::string& name) {
    std::vector<sequence::Sequence> list;
    try {
        list = app::ReadSequenceFile(QString::fromStdString(file));
    } catch (const app::SequenceFileError& e) {
        throw UsageError(Utf8(e.what()));
    }
    // Names are kept as typed (UTF-8), as the arguments come.
    const std::string& wanted = name;
    const sequence::Sequence* found = sequence::Find(list, wanted);
    if (!found) throw UsageError("no sequence named '" + name + "' in " + file);
    return *found;
}

using Clock = std::chrono::steady_clock;

// Plays `s` on the connection, printing every line received, on the steady
// clock, stopping at `until` when given; true when it ran to its end.
bool Play(Context& c, LineConnection& connection, const sequence::Sequence& s, const std::string& prefix,
          const std::string& ending, LinePrinter& printer, bool& open, std::optional<Clock::time_point> until) {
    std::optional<Clock::time_point> deadline;
    std::optional<sequence::Outcome> outcome;
    std::string failure;
    sequence::Runner runner({[&](const std::string& line) {
                                 try {
                                     connection.Send(prefix + line + ending);
                                 } catch (const std::exception& e) {
                                     failure = e.what();
                                     throw;
                                 }
                             },
                             [&](std::int64_t ms) { deadline = Clock::now() + milliseconds(ms); },
                             [&] { deadline.reset(); },
                             [&](sequence::Outcome o, std::size_t step) {
                                 outcome = o;
                                 sequence::Sequence shown{Shown(s.name), s.steps};
                                 c.Note(Utf8(sequence::EndedText(shown, o, step)));
                             }});
    c.Note(Utf8(sequence::StartedText(Shown(s.name))));
    runner.Start(s);
    while (runner.Running() && deadline) {  // a run under way always waits for its timer
        if (until && Clock::now() >= *until) {
            failure = "the time of --wait is up";
            break;
        }
        const auto next = until ? std::min(*deadline, *until) : *deadline;
        const auto left = std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(next - Clock::now()));
        std::optional<std::string> data;
        try {
            data = connection.Receive(left);
        } catch (const std::exception& e) {
            failure = e.what();
            open = false;
            runner.ConnectionLost();
            break;
        }
        if (!data) {
            if (Clock::now() >= *deadline) runner.TimeUp();
            continue;
        }
        if (data->empty()) {
            open = false;
            failure = "the board closed the connection";
            runner.ConnectionLost();
            break;
        }
        printer.Take(*data);
        runner.Received(*data);
    }
    if (!failure.empty()) c.Note(failure);
    return outcome == sequence::Outcome::Completed;
}

}  // namespace

int Send(Context& c) {
    auto args = c.Positional();
    const bool playing = c.Has("sequence");
    // With --listen the board dials this command (a board in client mode):
    // no HOST, and --wait bounds the whole command.
    const bool listening = c.Has("listen");
    const std::size_t first = listening ? 0 : 1;  // the first LINE or NAME
    const char* const board = listening ? "" : "HOST[:PORT] and ";
    if (playing && args.size() != first + 1)
        throw UsageError(std::string("expected ") + board +
                         "the NAME of a sequence of --sequence FILE; see orvalis send --help");
    const QStringList hexLines = c.parser.values(QStringLiteral("send-hex"));
    if (playing && !hexLines.isEmpty()) throw UsageError("--send-hex and --sequence exclude each other");
    if (args.size() < first + (hexLines.isEmpty() ? 1u : 0u) || (!listening && args.empty()))
        throw UsageError(std::string("expected ") + board +
                         "at least one LINE (or --send-hex); see orvalis send --help");
    const bool json = c.Format({"table", "json"}) == "json";
    if (c.Has("crlf") && c.Has("no-crlf")) throw UsageError("--crlf and --no-crlf exclude each other");
    const auto deadline = Clock::now() + c.Seconds("wait", kListenTime);
    const milliseconds wait = listening ? 1s : c.Seconds("wait", 1s);
    std::string host;
    std::uint16_t port = kConsolePort;
    std::uint32_t listenAddress = system::kAnyAddress;
    if (listening) {
        const std::string given = c.Value("listen");
        const text::HostPort at = text::SplitListenAt(given);
        port = static_cast<std::uint16_t>(std::stoi(ParsePort("--listen", *at.port)));
        if (!at.host.empty()) {
            const auto address = text::ParseIpv4(at.host);
            if (!address) Refuse("--listen", given, "[ADDRESS:]PORT with a dotted ADDRESS of this PC");
            listenAddress = *address;
        }
        if (port == 0) Refuse("--listen", given, "a port 1-65535");
    } else {
        const auto [name, portText] = text::SplitHostPort(args[0]);
        host = name;
        if (portText) port = static_cast<std::uint16_t>(std::stoi(ParsePort("HOST:PORT", *portText)));
        if (host.empty()) Refuse("HOST", args[0], "a host name or address");
        if (port == 0) Refuse("HOST:PORT", args[0], "a host with a port 1-65535");
    }
    const std::string ending = c.Has("no-crlf") ? "" : "\r\n";
    // The console's SUB MAC field: "PREFIX;" before each line of a sequence.
    const std::string prefix = c.Has("submac") ? BoardBytes("--submac", c.Value("submac")) + ";" : "";
    if (c.Has("submac") && !playing) throw UsageError("--submac goes with --sequence");
    const auto played = playing ? std::optional(SequenceOf(c.Value("sequence"), args[first])) : std::nullopt;
    // "-" stands for the lines of standard input (without --sequence); the
    // lines of --send-hex come after them, as their bytes.
    std::vector<std::string> lines;
    // Every typed line is checked before anything is sent: a character the
    // board's code page lacks is refused, never sent as "?".
    auto asBytes = [](const std::string& line) { return BoardBytes("LINE", line); };
    for (std::size_t k = first; !playing && k < args.size(); ++k) {
        if (args[k] != "-") {
            lines.push_back(asBytes(args[k]));
            continue;
        }
        const std::string text = ReadInput("-");
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(asBytes(line));
            start = end + 1;
        }
    }
    for (const QString& hex : hexLines) lines.push_back(BytesOfHex("option --send-hex", hex.toStdString()));

    LineConnection connection;
    if (listening) {
        const system::Endpoint peer = connection.Accept({listenAddress, port}, deadline);
        c.Note("board connected from " + text::Ipv4Text(peer.address) + ":" + std::to_string(peer.port));
    } else {
        connection.Connect(host, port, c.Has("wait") ? wait : kConnectTime);
    }
    LinePrinter printer(c.out, json, c.Has("hex"));
    const bool verbose = c.Has("verbose");
    bool open = true;
    // Reads until a whole line has come (when untilLine) or `wait` passes
    // without a byte, or the board closes.
    auto read = [&](bool untilLine) {
        auto silentUntil = std::chrono::steady_clock::now() + wait;
        while (open) {
            if (listening) silentUntil = std::min(silentUntil, deadline);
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
            if (verbose) c.Trace("received " + std::to_string(data->size()) + " bytes: " + Hex(*data));
            if (printer.Take(*data) > 0 && untilLine) return;
        }
    };
    if (played) {
        const bool completed = Play(c, connection, *played, prefix, ending, printer, open,
                                    listening ? std::optional(deadline) : std::nullopt);
        // A run that failed ends at once; one that completed hears the board out.
        if (open && completed) read(false);
        printer.Finish();
        return completed ? kSuccess : kBoardFailed;
    }
    try {
        for (std::size_t k = 0; k < lines.size() && open; ++k) {
            const std::string bytes = lines[k] + ending;
            if (verbose) c.Trace("sent " + std::to_string(bytes.size()) + " bytes: " + Hex(bytes));
            connection.Send(bytes);
            read(true);
        }
        read(false);
    } catch (const Failure&) {
        // A connection that fails (reset by the board) still prints the
        // bytes of an unfinished last line, as an orderly close does.
        printer.Finish();
        throw;
    }
    printer.Finish();
    return kSuccess;
}

}  // namespace orvalis::cli
