#pragma once
// A board's address as one argument: HOST or HOST:PORT, split at the last
// colon. Each program checks the parts with its own rules and messages.

#include <optional>
#include <string>
#include <string_view>

namespace orvalis::text {

struct HostPort {
    std::string host;
    // The text after the colon, when there is one (it may be empty).
    std::optional<std::string> port;

    // Neither part empty (a missing port is not an empty one).
    bool Complete() const { return !host.empty() && (!port || !port->empty()); }
    bool operator==(const HostPort&) const = default;
};

HostPort SplitHostPort(std::string_view text);

// "[ADDRESS:]PORT", where to wait for a board that dials: the text after the
// last colon, or the whole text, is the port (always given); the host is the
// address before it, empty when none.
HostPort SplitListenAt(std::string_view text);

}  // namespace orvalis::text
