#include "orvalis/SendCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QTime>

#include "app/SequenceFile.h"
#include "orvalis/Files.h"
#include "orvalis/LineConnection.h"
#include "sequence/Runner.h"
#include "orvalis/Output.h"
#include "app/Text1252.h"
#include "orvalis/Values.h"

namespace orvalis::cli {

namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

constexpr milliseconds kConnectTime = 10s;
constexpr std::uint16_t kConsolePort = 2051;

// The board's text as lines with the time each began to arrive: "time text"
// lines, or with json an array of {"time", "line"} objects.
class LinePrinter {
public:
    LinePrinter(std::ostream& out, bool json) : out_(out), json_(json) {}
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
        if (json_) out_ << (printed_ ? "\n]\n" : "[]\n") << std::flush;
    }

private:
    void Print() {
        if (json_)
            out_ << (printed_ ? ",\n  " : "[\n  ") << "{\"time\": " << JsonString(began_)
                 << ", \"line\": " << JsonString(Utf8(pending_)) << "}" << std::flush;
        else
            out_ << began_ << ' ' << Utf8(pending_) << '\n' << std::flush;
        if (!out_) throw Failure("cannot write to standard output");
        printed_ = true;
        pending_.clear();
        started_ = false;
    }
    std::ostream& out_;
    bool json_;
    bool printed_ = false;
    std::string pending_;
    std::string began_;
    bool started_ = false;
};

// The sequence NAME of FILE, or a UsageError (a bad file, an unknown name).
sequence::Sequence SequenceOf(const std::string& file, const std::string& name) {
    std::vector<sequence::Sequence> list;
    try {
        list = app::ReadSequenceFile(QString::fromStdString(file));
    } catch (const app::SequenceFileError& e) {
        throw UsageError(Utf8(e.what()));
    }
    const std::string wanted = app::ToWindows1252(QString::fromStdString(name));
    const sequence::Sequence* found = sequence::Find(list, wanted);
    if (!found) throw UsageError("no sequence named '" + name + "' in " + file);
    return *found;
}

// Plays `s` on the connection, printing every line received, on the steady
// clock; true when it ran to its end.
bool Play(Context& c, LineConnection& connection, const sequence::Sequence& s, const std::string& prefix,
          const std::string& ending, LinePrinter& printer, bool& open) {
    using Clock = std::chrono::steady_clock;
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
                                 c.Note(Utf8(sequence::EndedText(s, o, step)));
                             }});
    c.Note(Utf8(sequence::StartedText(s.name)));
    runner.Start(s);
    while (runner.Running() && deadline) {  // a run under way always waits for its timer
        const auto left = std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(*deadline - Clock::now()));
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
    if (playing && args.size() != 2)
        throw UsageError("expected HOST[:PORT] and the NAME of a sequence of --sequence FILE; see orvalis send --help");
    if (args.size() < 2) throw UsageError("expected HOST[:PORT] and at least one LINE; see orvalis send --help");
    const bool json = c.Format({"table", "json"}) == "json";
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
    // The console's SUB MAC field: "PREFIX;" before each line of a sequence.
    const std::string prefix = c.Has("submac") ? app::ToWindows1252(QString::fromStdString(c.Value("submac"))) + ";"
                                               : "";
    if (c.Has("submac") && !playing) throw UsageError("--submac goes with --sequence");
    const auto played = playing ? std::optional(SequenceOf(c.Value("sequence"), args[1])) : std::nullopt;
    // "-" stands for the lines of standard input (without --sequence).
    std::vector<std::string> lines;
    for (std::size_t k = 1; !playing && k < args.size(); ++k) {
        if (args[k] != "-") {
            lines.push_back(args[k]);
            continue;
        }
        const std::string text = ReadInput("-");
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            start = end + 1;
        }
    }

    LineConnection connection;
    connection.Connect(host, port, kConnectTime);
    LinePrinter printer(c.out, json);
    const bool verbose = c.Has("verbose");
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
            if (verbose) c.Trace("received " + std::to_string(data->size()) + " bytes: " + Hex(*data));
            if (printer.Take(*data) > 0 && untilLine) return;
        }
    };
    if (played) {
        const bool completed = Play(c, connection, *played, prefix, ending, printer, open);
        if (open) read(false);
        printer.Finish();
        return completed ? kSuccess : kBoardFailed;
    }
    for (std::size_t k = 0; k < lines.size() && open; ++k) {
        const std::string bytes = app::ToWindows1252(QString::fromStdString(lines[k])) + ending;
        if (verbose) c.Trace("sent " + std::to_string(bytes.size()) + " bytes: " + Hex(bytes));
        connection.Send(bytes);
        read(true);
    }
    read(false);
    printer.Finish();
    return kSuccess;
}

}  // namespace orvalis::cli
