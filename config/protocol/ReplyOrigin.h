#pragma once
// Where one reply came from: the local adapter it arrived on, the address and
// port it was sent from, and when it was taken.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Adapters.h"

namespace orvalis::config {

struct Arrival;

struct ReplyOrigin {
    std::optional<NetworkAdapter> adapter;  // empty when the arrival interface is unknown
    std::uint32_t sourceAddress = 0;        // host byte order; 0 when unknown
    std::uint16_t sourcePort = 0;
    std::chrono::system_clock::time_point time{};
    // A search by address found it: the address asked (0: the broadcast
    // found it). consoleOnly: nothing answered the request there, only the
    // console port accepted; the slot then holds that address alone.
    std::uint32_t byAddress = 0;
    bool consoleOnly = false;
    // The name the address book gives the board (UTF-8); empty: none.
    std::string name;

    bool operator==(const ReplyOrigin&) const = default;
};

// The interface index of the adapter the reply arrived on, if known: the
// configuration actions send on it alone.
inline std::optional<std::uint32_t> InterfaceOf(const ReplyOrigin& origin) {
    if (!origin.adapter) return std::nullopt;
    return origin.adapter->index;
}

// What a device row's tooltip says about its reply (UTF-8, one line each):
//   Adaptador: eth0 192.168.10.1/24
//   Resposta de 192.168.10.20
//   IP do equipamento 192.168.10.20: dentro da sub-rede do adaptador
// The last line says "fora da sub-rede do adaptador" for a board outside it,
// and is left out when the adapter is unknown or boardIp (the record's
// Windows-1252 text) is no address. A board found by address adds
//   encontrada em 10.1.0.23, por endereço
//   A placa respondeu ao pedido enviado ao seu endereço, para o remetente.
// A board the address book names starts with "Nome: Painel 3"; a console
// without a discovery answer is told in two lines:
//   console TCP aberta em 10.1.0.23, sem resposta de descoberta
//   A placa responde por broadcast, que não atravessa o roteador, ou não
//   responde a pedidos enviados ao seu endereço.
std::string OriginText(const std::string& boardIp, const ReplyOrigin& origin);

// A note for the tooltips on an adapter that a send did not reach:
//   "Falha no adaptador wlan0 192.168.1.5/24: Socket Error # 19 No such device."
std::string FailureText(const NetworkAdapter& adapter, const std::string& message);

// Finds the adapter a reply arrived on by the interface index the listener
// reports. The system's list is read again when it is older than a second or
// lacks the index, so a burst of replies costs one reading.
class AdapterDirectory {
public:
    using Source = std::function<std::vector<NetworkAdapter>()>;
    using Clock = std::chrono::steady_clock;

    explicit AdapterDirectory(Source source = nullptr);
    // The adapter with that index (0: unknown) for the local address.
    std::optional<NetworkAdapter> Find(std::uint32_t interfaceIndex, std::uint32_t localAddress);
    // Where a reply that arrived so came from: its adapter, its sender, and
    // now as its time.
    ReplyOrigin OriginOf(const Arrival& arrival);

private:
    Source source_;
    std::vector<NetworkAdapter> adapters_;
    std::optional<Clock::time_point> readAt_;
};

// The local wall-clock time as "2026-12-22 07:30:15.123", which spreadsheets
// read as a date and time.
std::string LocalTimeText(std::chrono::system_clock::time_point time);

}  // namespace orvalis::config
