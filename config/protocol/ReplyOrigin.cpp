#include "protocol/ReplyOrigin.h"

#include <cstdio>

#include "protocol/UdpEndpoints.h"
#include "system/LocalTime.h"
#include "text/Ipv4Text.h"
#include "text/Windows1252.h"

namespace orvalis::config {

std::string OriginText(const std::string& boardIp, const ReplyOrigin& origin) {
    if (origin.consoleOnly)
        return "console TCP aberta em " + text::Ipv4Text(origin.byAddress) + ", sem resposta de descoberta";
    std::string text = (origin.name.empty() ? std::string() : "Nome: " + origin.name + "\n") +
                       "Adaptador: " + (origin.adapter ? AdapterText(*origin.adapter) : std::string("desconhecido"));
    if (origin.sourceAddress != 0) text += "\nResposta de " + text::Ipv4Text(origin.sourceAddress);
    const std::optional<std::uint32_t> ip = text::ParseIpv4(boardIp, text::Ipv4Form::Masked);
    if (origin.adapter && ip) {
        text += "\nIP do equipamento " + text::Utf8From1252(boardIp) + ": ";
        text += InSubnet(*ip, *origin.adapter) ? "dentro da sub-rede do adaptador" : "fora da sub-rede do adaptador";
    }
    if (origin.byAddress != 0)
        text += "\nencontrada em " + text::Ipv4Text(origin.byAddress) +
                ", por endereço\nA placa respondeu ao pedido enviado ao seu endereço, para o remetente.";
    return text;
}

std::string FailureText(const NetworkAdapter& adapter, const std::string& message) {
    std::string oneLine;
    for (char c : message) {
        // A "\r\n" pair becomes one space, since the "\r" is dropped and the "\n" replaced: "#
        // 19\r\nNo such" gives "# 19 No such".
        if (c == '\r') continue;
        oneLine += c == '\n' ? ' ' : c;
    }
    return "Falha no adaptador " + AdapterText(adapter) + ": " + text::Utf8From1252(oneLine);
}

AdapterDirectory::AdapterDirectory(Source source) : source_(source ? std::move(source) : Source(ListAdaptersOrNone)) {}

ReplyOrigin AdapterDirectory::OriginOf(const Arrival& arrival) {
    ReplyOrigin origin;
    origin.adapter = Find(arrival.interfaceIndex, arrival.localAddress);
    origin.sourceAddress = arrival.sourceAddress;
    origin.sourcePort = arrival.sourcePort;
    origin.time = std::chrono::system_clock::now();
    return origin;
}

std::optional<NetworkAdapter> AdapterDirectory::Find(std::uint32_t interfaceIndex, std::uint32_t localAddress) {
    if (interfaceIndex == 0) return std::nullopt;
    const Clock::time_point now = Clock::now();
    const bool stale = !readAt_ || now - *readAt_ > std::chrono::seconds(1);
    // A fresh list that lacks the adapter also leads to a new reading, so one plugged in a moment
    // ago is found; an index that stays unknown costs a reading on each call.
    std::optional<NetworkAdapter> found = stale ? std::nullopt : FindAdapter(adapters_, interfaceIndex, localAddress);
    if (!found) {
        adapters_ = source_();
        readAt_ = now;
        found = FindAdapter(adapters_, interfaceIndex, localAddress);
    }
    return found;
}

std::string LocalTimeText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    // Rounding down, not toward zero, keeps the milliseconds in 0..999 before 1970 too: -1 ms
    // gives second -1 and 999 ms.
    const std::time_t seconds = static_cast<std::time_t>(floor<std::chrono::seconds>(sinceEpoch).count());
    const auto millis = duration_cast<milliseconds>(sinceEpoch - floor<std::chrono::seconds>(sinceEpoch)).count();
    const std::tm local = system::LocalTime(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace orvalis::config
