// Where the console waits for a board, and what its status bar says: the
// texts of the core.
#include "core/ConnectionStatus.h"
#include "core/Errors.h"
#include "core/LogEntries.h"
#include "core/TrafficLog.h"

#include <gtest/gtest.h>

namespace orvalis::manager {
namespace {

// Checks how a listening text becomes an address and a port, and the exact wording shown around a
// connection. The first test runs accepted and refused texts through ParseListenAt, where a
// refusal is a SocketError whose message is compared whole. The second compares finished texts for
// the status bar, the log and the error boxes. Accented letters are single bytes written as hex
// escapes, so the file's own encoding cannot change them.
TEST(ListenAt, ReadsPortAndAddressAndRefusesTheRestNamingThePort) {
    struct Row {
        const char* text;
        std::uint32_t address;
        std::uint16_t port;
        const char* error;  // nullptr: accepted
    };
    const Row rows[] = {
        {"2051", 0, 2051, nullptr},
        {"1", 0, 1, nullptr},
        {"65535", 0, 65535, nullptr},
        {"127.0.0.1:3000", 0x7F000001, 3000, nullptr},
        {"0.0.0.0:3000", 0, 3000, nullptr},
        {"0", 0, 0, "Porta inv\xE1lida: '0' (use de 1 a 65535)"},
        {"65536", 0, 0, "Porta inv\xE1lida: '65536' (use de 1 a 65535)"},
        {"70000", 0, 0, "Porta inv\xE1lida: '70000' (use de 1 a 65535)"},
        {"", 0, 0, "Porta inv\xE1lida: '' (use de 1 a 65535)"},
        {"20x1", 0, 0, "Porta inv\xE1lida: '20x1' (use de 1 a 65535)"},
        {"-5", 0, 0, "Porta inv\xE1lida: '-5' (use de 1 a 65535)"},
        {"127.0.0.1:", 0, 0, "Porta inv\xE1lida: '' (use de 1 a 65535)"},
        {"300.0.0.1:3000", 0, 0, "Endere\xE7o inv\xE1lido para a porta 3000: '300.0.0.1'"},
        {"placa:3000", 0, 0, "Endere\xE7o inv\xE1lido para a porta 3000: 'placa'"},
        {"1.2.3:3000", 0, 0, "Endere\xE7o inv\xE1lido para a porta 3000: '1.2.3'"},
        {":3000", 0, 0, "Endere\xE7o inv\xE1lido para a porta 3000: ''"},
    };
    for (const Row& r : rows) {
        if (!r.error) {
            const ListenAt at = ParseListenAt(r.text);
            EXPECT_EQ(at.address, r.address) << r.text;
            EXPECT_EQ(at.port, r.port) << r.text;
            continue;
        }
        try {
            ParseListenAt(r.text);
            // Reached only when nothing was thrown; without it a wrongly accepted text would pass
            // unnoticed. The failure is not fatal, so the remaining rows still run.
            ADD_FAILURE() << r.text << " was accepted";
        } catch (const SocketError& e) {
            EXPECT_EQ(std::string(e.what()), r.error) << r.text;
        }
    }
}

TEST(ListenAt, TextsOfTheStatusBarTheLogAndTheBoxes) {
    // Waiting exists twice: the log's text adds the [Info] tag and closing dots to the status
    // bar's. An empty program name in PortHeldMessage becomes "outro programa".
    const std::pair<std::string, std::string> texts[] = {
        {status::Connected("127.0.0.1", 2051), "Conectado a 127.0.0.1:2051"},
        {status::Waiting(3000), "Aguardando conex\xE3o na porta 3000"},
        {status::Reconnecting(4), "Reconectando em 4 s"},
        {status::Disconnected(), "Desconectado"},
        {logentry::Waiting(3000), "[Info] Aguardando conex\xE3o na porta 3000..."},
        {logentry::BoardConnected("10.0.0.5", 49152), "[Info] Placa conectada: 10.0.0.5:49152"},
        {logentry::Refused("10.0.0.6", 40000),
         "[Info] Conex\xE3o recusada: 10.0.0.6:40000 (j\xE1 h\xE1 uma placa conectada)"},
        {PortHeldMessage(3000, "orvalis"), "A porta TCP 3000 j\xE1 est\xE1 em uso por orvalis"},
        {PortHeldMessage(3000, ""), "A porta TCP 3000 j\xE1 est\xE1 em uso por outro programa"},
        {ListenFailedMessage(3000, "Cannot assign requested address"),
         "N\xE3o foi poss\xEDvel aguardar conex\xE3o na porta TCP 3000: Cannot assign requested address"},
    };
    for (const auto& [actual, expected] : texts) EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace orvalis::manager
