// The file log's lines for an entry, against the log view's rendering.
#include "platform/FileLogLines.h"
#include "platform/LogText.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace orvalis::manager {
namespace {

// The file log's lines for an entry: each line of the view's rendering
// after the entry's time and kind, in UTF-8. The file log renders the
// bytes itself; entries of each kind, each byte alone and random entries of
// every byte and break read as the view's rendering does.
TEST(FileLogFormat, EachLineIsTheViewsRenderingAfterTheTimeAndKind) {
    const std::int64_t t = QDateTime(QDate(2026, 12, 22), QTime(14, 3, 7, 412)).toMSecsSinceEpoch();
    const QByteArray time = "2026-12-22 14:03:07.412 ";
    const auto expected = [&](std::string_view entry) {
        QByteArray lead = time;
        for (const char* kind : {"[Info] ", "[Txd] ", "[Rxd] "})
            if (entry.substr(0, std::strlen(kind)) == kind) {
                lead += kind;
                entry.remove_prefix(std::strlen(kind));
                break;
            }
        QByteArray out;
        for (const QString& line : manager::LogText(entry).split(u'\n')) out += lead + line.toUtf8() + '\n';
        return out;
    };
    std::vector<std::string> entries = {"",    "[Rxd] ",  "[Txd] B91B95;E;1S;L;\r\n", "[Info] Lookup...",
                                        "x\r", "\r\n\n\r"};
    for (int b = 0; b < 256; ++b) entries.push_back("[Rxd] " + std::string(1, static_cast<char>(b)));
    std::uint32_t seed = 7;
    for (int n = 0; n < 200; ++n) {
        std::string e = n % 2 ? "[Rxd] " : "";
        for (int k = 0; k < 40; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const char some[] = {'\r', '\n', 'a', ';'};
            e += (seed >> 24) % 3 ? some[(seed >> 16) % 4] : static_cast<char>(seed >> 8);
        }
        entries.push_back(e);
    }
    // Every byte inside runs of printable ones, at each place of a run of sixteen.
    for (int b = 0; b < 256; ++b)
        for (int at = 0; at < 17; ++at)
            entries.push_back("[Rxd] " + std::string(static_cast<std::size_t>(at), 'a') +
                              std::string(1, static_cast<char>(b)) + "bcdefghijklmnopq\r\nrstuvwxyz0123");
    entries.push_back("[Rxd] " + std::string(300000, 'z') + "\r\n" + std::string(5000, '\x81'));
    for (const std::string& e : entries) {
        const QByteArray whole = manager::FileLogLines(e, t, app::TextFileStyle::Posix());
        EXPECT_EQ(whole, expected(e)) << QByteArray::fromStdString(e.substr(0, 64)).toHex().toStdString();
        // The same entry in two pieces, cut anywhere (inside its kind too).
        for (const std::size_t cut : {std::size_t(1), std::size_t(3), std::size_t(6), std::size_t(7), e.size() / 2}) {
            if (cut >= e.size()) continue;
            EXPECT_EQ(manager::FileLogLines(std::string_view(e).substr(0, cut), std::string_view(e).substr(cut), t,
                                            app::TextFileStyle::Posix()),
                      whole)
                << cut << " " << QByteArray::fromStdString(e.substr(0, 64)).toHex().toStdString();
        }
    }
}

}  // namespace
}  // namespace orvalis::manager
