#include "orvalis/Watch.h"

#include <algorithm>
#include <memory>

#include <QDateTime>
#include <QSocketNotifier>

#include "orvalis/Discovery.h"
#include "system/BrokenPipe.h"
#include "system/TerminationRequests.h"

namespace orvalis::cli {

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The keys whose change is an event, in the order a change names them.
const char* const kWatchedKeys[] = {"ip", "port", "mode"};

std::string Changes(const Answer& before, const Answer& now) {
    std::string text;
    for (const char* key : kWatchedKeys) {
        const std::string was = ShowValue(before, key), is = ShowValue(now, key);
        if (was != is) text += (text.empty() ? "" : ", ") + std::string(key) + " " + was + " -> " + is;
    }
    return text;
}

bool SameBoard(const Answer& a, const Answer& b) {
    return a.record.MACAdd == b.record.MACAdd && AdapterName(a) == AdapterName(b);
}

// A streamed table cannot measure its columns: each key has the width of its
// longest usual value (a MAC address, a dotted address...).
std::size_t ColumnWidth(const std::string& key) {
    if (key == "time" || key == "event" || key == "firmware" || key == "date") return 8;
    if (key == "mac") return 17;
    if (key == "ip" || key == "mask" || key == "gateway" || key == "remote_ip") return 15;
    if (key == "port" || key == "remote_port" || key == "serial") return 5;
    if (key == "mode") return 6;
    if (key == "board_code" || key == "data_bits_code") return 10;
    return key.size();
}

std::string Row(const std::vector<std::string>& keys, const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const std::string cell = Shown(cells[k]);
        line += cell;
        const std::size_t width = std::max(ColumnWidth(keys[k]), keys[k].size());
        if (k + 1 < cells.size()) line += std::string(width > cell.size() ? width - cell.size() + 2 : 2, ' ');
    }
    return line;
}

}  // namespace

const char* EventName(WatchEvent event) {
    switch (event) {
    case WatchEvent::Appeared: return "appeared";
    case WatchEvent::Changed: return "changed";
    case WatchEvent::Silent: return "silent";
    }
    return "";
}

std::vector<Event> WatchState::Answered(const Answer& answer) {
    const auto seen = std::find_if(boards_.begin(), boards_.end(),
                                   [&](const Seen& s) { return SameBoard(s.last, answer); });
    std::vector<Event> events;
    if (seen == boards_.end()) {
        boards_.push_back({answer, true, 0, false});
        events.push_back({WatchEvent::Appeared, answer, {}});
        return events;
    }
    if (seen->silent)
        events.push_back({WatchEvent::Appeared, answer, {}});
    else if (const std::string change = Changes(seen->last, answer); !change.empty())
        events.push_back({WatchEvent::Changed, answer, change});
    *seen = {answer, true, 0, false};
    return events;
}

std::vector<Event> WatchState::SearchEnded() {
    std::vector<Event> events;
    for (Seen& s : boards_) {
        if (s.answered) {
            s.answered = false;
            continue;
        }
        if (!s.silent && ++s.missed >= 2) {
            s.silent = true;
            events.push_back({WatchEvent::Silent, s.last, {}});
        }
    }
    return events;
}

int Watch(const Context& c, Discovery& d, const WatchOptions& options) {
    const bool json = options.format == "jsonl";
    std::vector<std::string> keys{"time", "event"};
    keys.insert(keys.end(), options.fields.begin(), options.fields.end());
    if (!json && options.header) {
        std::vector<std::string> header;
        for (const std::string& k : keys) header.push_back(Upper(k));
        c.out << Row(keys, header) << '\n' << std::flush;
    }
    bool readerGone = !c.out;
    auto print = [&](const Event& e) {
        const QDateTime now = QDateTime::currentDateTime();
        if (json) {
            c.out << "{" << JsonHead("watch") << ", \"event\": " << JsonString(EventName(e.kind))
                  << ", \"time\": " << JsonString(now.toString(Qt::ISODateWithMs).toStdString());
            if (e.kind == WatchEvent::Changed) c.out << ", \"change\": " << JsonString(e.change);
            c.out << ", " << JsonMembers(e.board) << "}\n";
        } else {
            std::vector<std::string> cells{now.toString(QStringLiteral("HH:mm:ss")).toStdString(), EventName(e.kind)};
            for (const std::string& k : options.fields) cells.push_back(ShowValue(e.board, k));
            c.out << Row(keys, cells) << '\n';
        }
        c.out << std::flush;  // a line as it happens, through a pipe too
        readerGone = readerGone || !c.out;
    };

    // Ctrl+C (and the system's request to end) ends the search under way.
    bool stopped = false;
    std::unique_ptr<QSocketNotifier> requests;
    if (const system::Handle handle = system::WatchTerminationRequests(); handle != system::kNoHandle) {
        requests = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
        QObject::connect(requests.get(), &QSocketNotifier::activated, [&] {
            system::DrainTerminationRequests();
            stopped = true;
            d.Interrupt();
        });
    }
    const auto end = options.limit ? std::optional(Clock::now() + *options.limit) : std::nullopt;
    WatchState state;
    while (!stopped && !readerGone) {
        milliseconds search = options.interval;
        if (end) {
            search = std::min(search, std::chrono::duration_cast<milliseconds>(*end - Clock::now()));
            if (search.count() <= 0) break;
        }
        d.Request();
        d.Collect(search, [&](const Answer& a) {
            for (const Event& e : state.Answered(a)) print(e);
            if (readerGone) d.Interrupt();
            return false;
        });
        if (stopped || readerGone || (end && Clock::now() >= *end)) break;
        for (const Event& e : state.SearchEnded()) print(e);
        readerGone = readerGone || system::StandardOutputReaderGone();
    }
    return readerGone ? kReaderGone : kSuccess;
}

}  // namespace orvalis::cli
