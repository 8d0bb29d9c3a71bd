#pragma once
// The main window's status text (UTF-8): what the last discovery cycle
// found, or why it could not find anything, so that an empty list is never
// left unexplained.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvalis::config {

struct StatusFacts {
    bool listening = true;                      // the reply port is open
    std::string portHolder;                     // the program holding it, when the system says
    std::uint16_t replyPort = 0;                // the port the replies come to
    bool cycleClosed = false;                   // the wait dialog of the latest cycle has closed
    int answered = 0;                           // replies of the latest cycle, listed or not
    int listed = 0;                             // slots they filled (at most 255)
    int ipConflicts = 0;                        // IP addresses that more than one listed board reports
    std::vector<std::string> failedAdapters{};  // FailureText of each adapter a send did not reach
    bool windows = false;                       // the no-answer text names the firewall
    // Whether a checked write's board answered with it, from the whole text
    // to the shortest; comes first.
    std::vector<std::string> writeCheck{};
    // A note of the window's own (a console started from the list), until
    // the next cycle; comes before everything.
    std::string notice{};
    // A search by address: its progress, or the sum of what it found (then
    // in place of what the broadcast found).
    std::string byAddress{};
};

// The text's parts, most important first (a checked write's outcome, the
// held port or what the cycle found, the IP conflicts, the adapters that
// failed), each as its forms from the whole to the shortest. None while a
// cycle runs with the port open, but for a search by address under way (its
// progress).
std::vector<std::vector<std::string>> StatusParts(const StatusFacts& facts);

// Every part whole (what the tooltip and a screen reader get). Empty while a
// cycle runs with the port open.
std::string StatusText(const StatusFacts& facts);

// The text that `fits` the bar: the least important part is shortened first,
// to its shortest form, before the next; every part at its shortest when
// even that does not fit.
std::string FittedStatusText(const StatusFacts& facts, const std::function<bool(const std::string&)>& fits);

// How many IP addresses more than one board reports: boards given as
// (MAC, IP) texts as the records carry them. A board listed twice (it
// answered on two adapters) is one board; empty addresses are not counted.
int CountIpConflicts(const std::vector<std::pair<std::string, std::string>>& boards);

}  // namespace orvalis::config
