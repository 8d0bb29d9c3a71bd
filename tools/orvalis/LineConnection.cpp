#include "LineConnection.h"

#include "Values.h"

namespace orvalis::cli {

using config::platform::ErrorText;
using config::platform::StreamSocket;

void LineConnection::Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit) {
    const auto lookup = config::platform::LookUpIpv4(host);
    if (!lookup.address) throw Failure("cannot find " + host + ": " + lookup.error);
    if (const int error = socket_.Connect({*lookup.address, port}, limit); error != 0)
        throw Failure("cannot connect to " + host + ":" + std::to_string(port) + ": " + ErrorText(error));
}

void LineConnection::Send(std::string_view bytes) {
    if (const int error = socket_.SendAll(bytes); error != 0) throw Failure("cannot send: " + ErrorText(error));
}

std::optional<std::string> LineConnection::Receive(std::chrono::milliseconds limit) {
    std::string data;
    const StreamSocket::Read read = socket_.Receive(data, limit);
    switch (read.kind) {
    case StreamSocket::Read::Kind::TimedOut: return std::nullopt;
    case StreamSocket::Read::Kind::Closed: return std::string();
    case StreamSocket::Read::Kind::Failed: throw Failure("cannot receive: " + ErrorText(read.error));
    case StreamSocket::Read::Kind::Data: break;
    }
    // Woken without bytes: nothing yet, and the silence goes on.
    if (data.empty()) return std::nullopt;
    return data;
}

}  // namespace orvalis::cli
