// The traffic log: an append-only list of entries (Windows-1252 bytes, each
// shown as a line of its own) that can only be cleared as a whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::manager {

class TrafficLog {
public:
    void append(std::string entry);
    void clear();

    const std::vector<std::string>& entries() const { return entries_; }

    // Told of every entry as it is appended, and of every clear; a view uses
    // these to show the log.
    std::function<void(const std::string& entry)> onAppend;
    std::function<void()> onClear;

private:
    std::vector<std::string> entries_;
};

// The entries the console writes, with their prefixes "[Info] ", "[Txd] " and
// "[Rxd] ". Counts are plain decimal.
namespace entrada {
std::string lookup();
std::string connecting();
std::string connected();
std::string write();
std::string disconnect();
std::string error(int code);
std::string receive(std::size_t count);
std::string received(std::string_view bytes);
std::string transmit(std::size_t count);
std::string transmitted(std::string_view line);
std::string notConnected();
} // namespace entrada

} // namespace orvalis::manager
