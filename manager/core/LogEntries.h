// The entries the console writes into its log, with their prefixes "[Info] ",
// "[Txd] " and "[Rxd] " (Windows-1252 bytes). Counts are plain decimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvalis::manager::logentry {

// The kinds of entry, each the prefix of its entries.
inline constexpr std::string_view kInfo = "[Info] ";
inline constexpr std::string_view kTransmitted = "[Txd] ";
inline constexpr std::string_view kReceived = "[Rxd] ";
inline constexpr std::string_view kKinds[] = {kInfo, kTransmitted, kReceived};

// The client's events, as its own names for them say.
std::string Lookup();
std::string Connecting();
std::string Connected();
std::string Write();
std::string Disconnect();
std::string Error(int code);
std::string Receive(std::size_t count);
std::string Received(std::string_view bytes);
std::string Transmit(std::size_t count);
std::string Transmitted(std::string_view line);

// A line to send without a connection.
std::string NotConnected();
// Waiting for a board that dials the console (a board in client mode), the
// board that did, and one more refused while it is connected.
std::string Waiting(std::uint16_t port);
std::string BoardConnected(std::string_view address, std::uint16_t port);
std::string Refused(std::string_view address, std::uint16_t port);
// A wait of `seconds` before the connection is opened again.
std::string Reconnecting(int seconds);
// The sequences' file could not be read (`why`: the reader's text); the
// store tells what became of the file after it.
std::string UnreadableSequences(std::string_view why);
// The sequences' file was too large to read (`why`: the reader's text): kept
// as it is, and no edit is written.
std::string SequencesNotRead(std::string_view why);
// The window's log reached its limit of `mebibytes`: its oldest entries go.
std::string LimitReached(std::uint64_t mebibytes);
// The board's name, as OrvalisConfig's address book gives it (a console
// started from its list).
std::string BoardName(std::string_view name);
// Any other note of the console (a sequence's start and end).
std::string Info(std::string_view text);

}  // namespace orvalis::manager::logentry
