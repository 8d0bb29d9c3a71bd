#pragma once
// The wire trace for support (`OrvalisConfig --trace FILE`): one line per
// datagram sent or received, written through as it goes, e.g.
//   2026-12-22 07:30:15.123 enviado eth0 192.168.0.5/24 255.255.255.255:49400 5 4B 54 2D 58 4C
//   2026-12-22 07:30:15.140 recebido eth0 192.168.0.5/24 192.168.0.20:49400 65 4B 54 ...
// (local time to the millisecond, direction, adapter, the other end's
// address and port, length, bytes in hex). Off unless opened.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include <QFile>

namespace orvalis::config {

enum class Direction { Sent, Received };

// One line of the trace, without its line end (UTF-8). adapter: its text,
// "" when unknown.
std::string TraceLine(std::chrono::system_clock::time_point time, Direction direction, const std::string& adapter,
                      std::uint32_t address, std::uint16_t port, std::string_view bytes);

class WireTrace {
public:
    // The program's one trace.
    static WireTrace& Program();

    // Starts writing to the file (appended); false and the reason when it
    // cannot be opened.
    bool Open(const QString& path, QString& error);
    void Close();
    bool IsOpen() const;

    void Record(Direction direction, const std::string& adapter, std::uint32_t address, std::uint16_t port,
                std::string_view bytes);

private:
    mutable std::mutex mutex_;
    QFile file_;
};

}  // namespace orvalis::config
