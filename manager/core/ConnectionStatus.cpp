#include "core/ConnectionStatus.h"

#include "core/Errors.h"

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
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A dotted IPv4 address: four decimal numbers 0 to 255.
bool DottedAddress(std::string_view text, std::uint32_t& address) {
    address = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos) return false;
        const std::string_view number = text.substr(0, dot);
        if (!Digits(number) || number.size() > 3) return false;
        const int value = std::stoi(std::string(number));
        if (value > 255) return false;
        address = address << 8 | static_cast<std::uint32_t>(value);
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return true;
}

}  // namespace

ListenAt ParseListenAt(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    const std::string_view port = colon == std::string_view::npos ? text : text.substr(colon + 1);
    ListenAt at;
    if (!Digits(port) || port.size() > 5 || std::stoi(std::string(port)) < 1 || std::stoi(std::string(port)) > 65535)
        throw SocketError("Porta inv\xE1lida: '" + std::string(port) + "' (use de 1 a 65535)");
    at.port = static_cast<std::uint16_t>(std::stoi(std::string(port)));
    if (colon != std::string_view::npos && !DottedAddress(text.substr(0, colon), at.address))
        throw SocketError("Endere\xE7o inv\xE1lido para a porta " + std::string(port) + ": '" +
                          std::string(text.substr(0, colon)) + "'");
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
