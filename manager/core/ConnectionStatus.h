// What the console's status bar says of its connection (its first panel),
// and the texts of a wait for a board that cannot start. Windows-1252 text,
// like every text of the core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalis::manager {

namespace status {
// "Conectado a 192.168.0.200:2051"
std::string Connected(std::string_view address, std::uint16_t port);
// "Aguardando conexão na porta 3000"
std::string Waiting(std::uint16_t port);
// "Reconectando em 4 s"
std::string Reconnecting(int seconds);
// "Desconectado"
std::string Disconnected();
}  // namespace status

// Where the console waits for a board: an address of this PC (0: every
// one) and a port.
struct ListenAt {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

// "[ADDRESS:]PORT", the port 1 to 65535 in decimal, the address dotted.
// Throws SocketError with the text the error box shows, naming the port.
ListenAt ParseListenAt(std::string_view text);

// The error box of a port that another program holds; `holder` empty when
// the system does not tell who.
std::string PortHeldMessage(std::uint16_t port, const std::string& holder);
// Any other failure to wait on the port, with the system's text.
std::string ListenFailedMessage(std::uint16_t port, const std::string& reason);

}  // namespace orvalis::manager
