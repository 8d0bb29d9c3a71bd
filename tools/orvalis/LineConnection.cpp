#include "orvalis/LineConnection.h"

#include "orvalis/OptionValues.h"
#include "system/Error.h"
#include "system/Ipv4.h"
#include "system/Listener.h"
#include "system/PortHolder.h"
#include "system/Wait.h"

namespace orvalis::cli {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

[[noreturn]] void Fail(const std::string& what, int error) {
    throw Failure(what + ": " + system::ErrorTextUtf8(error));
}

// The outcome of a connection attempt on its way, given until `deadline`:
// 0, why it failed, or kTimedOut.
int Settle(const system::StreamSocket& socket, Clock::time_point deadline) {
    // Asked before the first wait, so an attempt already settled returns at once, even when the
    // deadline has passed.
    int error = socket.ConnectOutcome();
    while (system::WouldBlock(error)) {
        // Rounded up: with 0.4 ms left, rounding down would give 0 and report a timeout before the
        // deadline.
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return system::kTimedOut;
        switch (system::WaitWritable(socket.NativeHandle(), left)) {
        case system::Readiness::Failed: return system::LastError();
        case system::Readiness::TimedOut: return system::kTimedOut;
        // Being writable tells only that the attempt may have ended; whether it succeeded has to
        // be asked again.
        default: error = socket.ConnectOutcome();
        }
    }
    return error;
}

}  // namespace

// The limit starts after the name lookup, so a slow lookup adds to the total time.
void LineConnection::Connect(const std::string& host, std::uint16_t port, milliseconds limit) {
    const system::LookupResult lookup = system::Resolve(host);
    if (lookup.code != 0) Fail("cannot find " + host, lookup.code);
    int error = socket_.Open();
    if (error == 0) error = socket_.Connect({lookup.address, port});
    if (system::WouldBlock(error)) error = Settle(socket_, Clock::now() + limit);
    if (error != 0) Fail("cannot connect to " + host + ":" + std::to_string(port), error);
}

system::Endpoint LineConnection::Accept(system::Endpoint local, Clock::time_point deadline) {
    system::ListeningSocket listener;
    const std::string port = std::to_string(local.port);
    if (const int error = listener.Listen(local, 1)) {
        const std::string holder = error == system::kAddressInUse ? system::TcpPortHolder(local.port) : "";
        Fail("cannot listen on port " + port + (holder.empty() ? "" : " (held by " + holder + ")"), error);
    }
    for (;;) {
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) throw Failure("no board connected to port " + port + " in time");
        switch (system::WaitReadable(listener.NativeHandle(), left)) {
        case system::Readiness::Failed: Fail("cannot wait on port " + port, system::LastError());
        case system::Readiness::TimedOut: continue;
        default: break;
        }
        system::Endpoint peer;
        const int error = listener.Accept(socket_, peer);
        if (error == 0) return peer;
        // One that went before it was taken, or nothing after all: wait on.
    }
}

void LineConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t sent = 0;
        const int error = socket_.Send(bytes, sent);
        // The bytes taken are removed before the error is looked at, so none is sent twice: if 4
        // of 10 go out, the next round starts at the fifth.
        bytes.remove_prefix(sent);
        if (error != 0 && !system::WouldBlock(error)) Fail("cannot send", error);
        // Progress without an error tries again at once; the wait below is for a socket that took
        // nothing or would block.
        if (error == 0 && sent > 0) continue;
        if (system::WaitWritable(socket_.NativeHandle(), milliseconds(-1)) == system::Readiness::Failed)
            Fail("cannot send", system::LastError());
    }
}

std::optional<std::string> LineConnection::Receive(milliseconds limit) {
    switch (system::WaitReadable(socket_.NativeHandle(), limit)) {
    case system::Readiness::TimedOut: return std::nullopt;
    case system::Readiness::Failed: Fail("cannot receive", system::LastError());
    default: break;
    }
    char buffer[4096];
    std::size_t got = 0;
    const int error = socket_.Receive(buffer, sizeof buffer, got);
    // One call returns at most 4096 bytes and the rest waits for the next call. A read of 0 bytes
    // without error becomes the empty string that tells of a closed connection.
    if (error == 0) return std::string(buffer, got);
    // Woken without bytes: nothing yet, and the silence goes on.
    if (system::WouldBlock(error)) return std::nullopt;
    Fail("cannot receive", error);
}

}  // namespace orvalis::cli
