#include "protocol/WireTrace.h"

#include <cstdio>

#include "protocol/Adapters.h"
#include "protocol/ReplyOrigin.h"
#include "text/Ipv4Text.h"

namespace orvalis::config {

std::string TraceLine(std::chrono::system_clock::time_point time, Direction direction, const std::string& adapter,
                      std::uint32_t address, std::uint16_t port, std::string_view bytes) {
    std::string line = LocalTimeText(time) + (direction == Direction::Sent ? " enviado " : " recebido ") +
                       (adapter.empty() ? std::string("desconhecido") : adapter) + " " + text::Ipv4Text(address) + ":" +
                       std::to_string(port) + " " + std::to_string(bytes.size());
    char hex[4];
    for (const char c : bytes) {
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(c));
        line += hex;
    }
    return line;
}

WireTrace& WireTrace::Program() {
    static WireTrace trace;
    return trace;
}

bool WireTrace::Open(const QString& path, QString& error) {
    std::lock_guard lock(mutex_);
    // A second Open ends the earlier trace first; if the new file then fails to open, nothing is
    // traced.
    if (file_.isOpen()) file_.close();
    file_.setFileName(path);
    if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return true;
    error = file_.errorString();
    return false;
}

void WireTrace::Close() {
    std::lock_guard lock(mutex_);
    file_.close();
}

bool WireTrace::IsOpen() const {
    std::lock_guard lock(mutex_);
    return file_.isOpen();
}

void WireTrace::Record(Direction direction, const std::string& adapter, std::uint32_t address, std::uint16_t port,
                       std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (!file_.isOpen()) return;
    const std::string line = TraceLine(std::chrono::system_clock::now(), direction, adapter, address, port, bytes) +
                             "\n";
    file_.write(line.data(), static_cast<qint64>(line.size()));
}

}  // namespace orvalis::config
