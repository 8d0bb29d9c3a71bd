#include "core/TrafficLog.h"

namespace orvalis::manager {

void TrafficLog::append(std::string entry) {
    entries_.push_back(std::move(entry));
    if (onAppend) onAppend(entries_.back());
}

void TrafficLog::clear() {
    entries_.clear();
    if (onClear) onClear();
}

namespace entrada {

std::string lookup() { return "[Info] Lookup..."; }
std::string connecting() { return "[Info] Connecting..."; }
std::string connected() { return "[Info] Connected..."; }
std::string write() { return "[Info] Write..."; }
std::string disconnect() { return "[Info] Disconnect..."; }
std::string error(int code) { return "[Info] Error: " + std::to_string(code); }
std::string receive(std::size_t count) { return "[Info] Receive: " + std::to_string(count) + " bytes"; }
std::string received(std::string_view bytes) { return "[Rxd] " + std::string(bytes); }
std::string transmit(std::size_t count) { return "[Info] Transmit: " + std::to_string(count) + " bytes"; }
std::string transmitted(std::string_view line) { return "[Txd] " + std::string(line); }
// Windows-1252: E3 "ã", E1 "á".
std::string notConnected() { return "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida..."; }

} // namespace entrada

} // namespace orvalis::manager
