/*
 * Words the connection's status and failure texts, and turns the operator's listening address into
 * numbers. ParseListenAt checks the port before the address, so its address error can quote a port
 * already known to be good.
 */
#include "core/ConnectionStatus.h"

#include "core/Errors.h"
#include "text/HostPort.h"
#include "text/Ipv4Text.h"

#include <algorithm>

namespace orvalis::manager {

namespace status {
std::string Connected(std::string_view address, std::uint16_t port) {
    return "Conectado a " + std::string(address) + ":" + std::to_string(port);
}
// E3 "ã".
std::string Waiting(std::uint16_t port) { return "Aguardando conex\xE3o na porta " + std::to_string(port); }
std::string Reconnecting(int seconds) { return "Reconectando em " + std::to_string(seconds) + " s"; }
std::string Disconnected() { return "Desconectado"; }
}  // namespace status

namespace {

bool Digits(std::string_view text) {
    // all_of is true for an empty range, hence the separate empty test. Signs and spaces fail.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ListenAt ParseListenAt(std::string_view text) {
    const text::HostPort given = text::SplitListenAt(text);
    const std::string& port = *given.port;
    ListenAt at;
    // The order matters: digits only and at most five of them mean stoi can neither fail nor
    // overflow. "00080" passes as 80, "000080" is too long, and "0" and "65536" fail the range.
    if (!Digits(port) || port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535)
        throw SocketError("Porta inv\xE1lida: '" + port + "' (use de 1 a 65535)");
    at.port = static_cast<std::uint16_t>(std::stoi(port));
    // Without a colon the address stays 0, which means every address; with one, the host part must
    // parse.
    if (text.find(':') != std::string_view::npos) {
        const auto address = text::ParseIpv4(given.host);
        if (!address) throw SocketError("Endere\xE7o inv\xE1lido para a porta " + port + ": '" + given.host + "'");
        at.address = *address;
    }
    return at;
}

// E1 "á".
std::string PortHeldMessage(std::uint16_t port, const std::string& holder) {
    return "A porta TCP " + std::to_string(port) + " j\xE1 est\xE1 em uso por " +
           (holder.empty() ? std::string("outro programa") : holder);
}

std::string ListenFailedMessage(std::uint16_t port, const std::string& reason) {
    return "N\xE3o foi poss\xEDvel aguardar conex\xE3o na porta TCP " + std::to_string(port) + ": " + reason;
}

}  // namespace orvalis::manager
