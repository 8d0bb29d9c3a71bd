// The console's log entries, as it writes them.
#include "core/LogEntries.h"

#include <gtest/gtest.h>

#include <string>

namespace orvalis::manager {
namespace {

// Compares each log entry with its full expected text: the tag, [Info], [Rxd] or [Txd], followed
// by a message or by the data exactly as given, line breaks included.
TEST(LogEntries, Texts) {
    // The explicit lengths keep the zero byte and what follows it, where a plain literal would end
    // at "a": 6 bytes of "[Rxd] " and 3 of data make 9.
    const struct {
        std::string entry, expected;
    } rows[] = {
        {logentry::Lookup(), "[Info] Lookup..."},
        {logentry::Connecting(), "[Info] Connecting..."},
        {logentry::Connected(), "[Info] Connected..."},
        {logentry::Write(), "[Info] Write..."},
        {logentry::Disconnect(), "[Info] Disconnect..."},
        {logentry::Error(1110), "[Info] Error: 1110"},
        {logentry::Receive(0), "[Info] Receive: 0 bytes"},
        {logentry::Transmit(16), "[Info] Transmit: 16 bytes"},
        {logentry::Received(std::string("a\0b", 3)), std::string("[Rxd] a\0b", 9)},
        {logentry::Transmitted("B91B95;E;1S;L;\r\n"), "[Txd] B91B95;E;1S;L;\r\n"},
        {logentry::NotConnected(), "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida..."},
        {logentry::Reconnecting(30), "[Info] Reconectando em 30 s..."},
        {logentry::UnreadableSequences("linha 3"), "[Info] Arquivo de sequ\xEAncias ileg\xEDvel (linha 3)"},
        {logentry::Info("Sequ\xEAncia \"x\""), "[Info] Sequ\xEAncia \"x\""},
    };
    for (const auto& row : rows) EXPECT_EQ(row.entry, row.expected);
}

}  // namespace
}  // namespace orvalis::manager
