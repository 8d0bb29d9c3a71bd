#include "protocol/WriteCheck.h"

#include <algorithm>

#include "text/Ipv4Text.h"
namespace orvalis::config {

namespace {

bool Leased(std::string Tparametros::*field) {
    return field == &Tparametros::LocIPAdd || field == &Tparametros::SubNetMas || field == &Tparametros::GatIPAdd;
}

std::string Subnet(std::uint32_t address, std::uint32_t mask) {
    return text::Ipv4Text(address & mask) + "/" + std::to_string(text::PrefixLength(mask));
}

}  // namespace

bool ReplyShows(const Tparametros& reply, const std::vector<ExpectedField>& expected) {
    // The reply's own DHCP value decides what is skipped. Leased leaves out DHCP itself, so an
    // expected DHCP setting is still compared.
    const bool dhcp = reply.DHCP == "1";
    return std::all_of(expected.begin(), expected.end(),
                       [&](const ExpectedField& e) { return (dhcp && Leased(e.field)) || reply.*e.field == e.value; });
}

Tparametros AsReported(const ParameterDatagram& write) {
    // The magic goes into a copy, so the caller's datagram stays fit for sending.
    ParameterDatagram reply = write;
    std::copy(kReplyMagic.begin(), kReplyMagic.end(), reply.begin());
    Tparametros reported;
    DecodificarParametros(reply.data(), reported);
    return reported;
}

std::vector<ExpectedField> WrittenSettings(const Tparametros& r) {
    std::vector<ExpectedField> settings;
    for (auto field : {&Tparametros::DHCP, &Tparametros::LocIPAdd, &Tparametros::LocPor, &Tparametros::GatIPAdd,
                       &Tparametros::SubNetMas, &Tparametros::ConTim, &Tparametros::OpeMod, &Tparametros::RemIPAdd,
                       &Tparametros::RemPor})
        settings.push_back({field, r.*field});
    return settings;
}

std::vector<std::string> WriteFindings(const Tparametros& record, const std::optional<NetworkAdapter>& adapter) {
    std::vector<std::string> findings;
    if (record.DHCP == "1") return findings;
    // The record's fields in the dialog's form (blanks and leading zeros as
    // the masked fields leave them) or the decoder's.
    using text::Ipv4Form;
    const std::optional<std::uint32_t> ip = text::ParseIpv4(record.LocIPAdd, Ipv4Form::Masked);
    const std::optional<std::uint32_t> mask = text::ParseIpv4(record.SubNetMas, Ipv4Form::Masked);
    const std::optional<std::uint32_t> gateway = text::ParseIpv4(record.GatIPAdd, Ipv4Form::Masked);
    const bool maskUsable = mask && text::IsContiguousMask(*mask);
    if (mask && !maskUsable) findings.push_back("A máscara de sub-rede " + text::Ipv4Text(*mask) + " não é contígua.");
    // A /31 or /32 has no network and broadcast address of its own.
    if (ip && maskUsable && text::PrefixLength(*mask) <= 30) {
        if ((*ip & ~*mask) == 0)
            findings.push_back("O IP " + text::Ipv4Text(*ip) + " é o endereço da própria rede (" + Subnet(*ip, *mask) +
                               ").");
        else if ((*ip | *mask) == 0xFFFFFFFFu)
            findings.push_back("O IP " + text::Ipv4Text(*ip) + " é o endereço de broadcast da própria sub-rede (" +
                               Subnet(*ip, *mask) + ").");
    }
    // 0.0.0.0: no gateway.
    if (ip && maskUsable && gateway && *gateway != 0 && (*gateway & *mask) != (*ip & *mask))
        findings.push_back("O gateway " + text::Ipv4Text(*gateway) + " está fora da sub-rede do equipamento (" +
                           Subnet(*ip, *mask) + ").");
    if (ip && adapter && !InSubnet(*ip, *adapter))
        findings.push_back("O IP " + text::Ipv4Text(*ip) + " está fora da sub-rede do adaptador " +
                           AdapterText(*adapter) + " em que o equipamento respondeu.");
    return findings;
}

}  // namespace orvalis::config
