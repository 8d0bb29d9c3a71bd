#pragma once
// The main window's status text (UTF-8): what the last discovery cycle
// found, or why it could not find anything, so that an empty list is never
// left unexplained.

#include <cstdint>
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
    std::string writeCheck{};                   // whether a checked write's board answered with it; comes first
    std::string byAddress{};                    // a search by address: its progress, or the sum of what it found
};

// Empty while a cycle runs with the port open (but for a search by
// address under way: its progress).
std::string StatusText(const StatusFacts& facts);

// How many IP addresses more than one board reports: boards given as
// (MAC, IP) texts as the records carry them. A board listed twice (it
// answered on two adapters) is one board; empty addresses are not counted.
int CountIpConflicts(const std::vector<std::pair<std::string, std::string>>& boards);

}  // namespace orvalis::config
