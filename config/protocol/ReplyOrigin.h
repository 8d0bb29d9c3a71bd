#pragma once
// Where one reply came from: the local adapter it arrived on, the address and
// port it was sent from, and when it was taken.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "Adapters.h"

namespace orvalis::config {

struct ReplyOrigin {
    std::optional<NetworkAdapter> adapter;  // empty when the arrival interface is unknown
    std::uint32_t sourceAddress = 0;        // host byte order; 0 when unknown
    std::uint16_t sourcePort = 0;
    std::chrono::system_clock::time_point time{};

    bool operator==(const ReplyOrigin&) const = default;
};

// The local wall-clock time as "2026-12-22 07:30:15.123", which spreadsheets
// read as a date and time.
std::string LocalTimeText(std::chrono::system_clock::time_point time);

}  // namespace orvalis::config
