/*
 * Compares settings records with expected values and looks for doubtful network values, without
 * contacting a board. AsReported turns a write datagram into a decoded record, WrittenSettings
 * lists the fields a write changes, and ReplyShows holds such a list against a reply.
 * WriteFindings needs only the record and, if known, the adapter; an address that does not parse
 * skips the checks that depend on it.
 */
#include "protocol/WriteCheck.h"

#include <algorithm>

namespace orvalis::config {

namespace {

bool Leased(std::string Tparametros::*field) {
    return field == &Tparametros::LocIPAdd || field == &Tparametros::SubNetMas || field == &Tparametros::GatIPAdd;
}

bool Contiguous(std::uint32_t mask) { return (~mask & (~mask + 1)) == 0; }

// Counts leading ones, which is the prefix length only for a contiguous mask; WriteFindings tests
// that before it calls this or Subnet.
int PrefixLength(std::uint32_t mask) {
    int n = 0;
    for (std::uint32_t m = mask; m & 0x80000000u; m <<= 1) ++n;
    return n;
}

std::string Subnet(std::uint32_t address, std::uint32_t mask) {
    return Dotted(address & mask) + "/" + std::to_string(PrefixLength(mask));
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
    const std::optional<std::uint32_t> ip = ParseDotted(record.LocIPAdd);
    const std::optional<std::uint32_t> mask = ParseDotted(record.SubNetMas);
    const std::optional<std::uint32_t> gateway = ParseDotted(record.GatIPAdd);
    // A mask that does not parse and one that is not contiguous both switch off the subnet checks
    // below; only the second is reported.
    const bool maskUsable = mask && Contiguous(*mask);
    if (mask && !maskUsable) findings.push_back("A máscara de sub-rede " + Dotted(*mask) + " não é contígua.");
    // A /31 or /32 has no network and broadcast address of its own.
    if (ip && maskUsable && PrefixLength(*mask) <= 30) {
        if ((*ip & ~*mask) == 0)
            findings.push_back("O IP " + Dotted(*ip) + " é o endereço da própria rede (" + Subnet(*ip, *mask) + ").");
        else if ((*ip | *mask) == 0xFFFFFFFFu)
            findings.push_back("O IP " + Dotted(*ip) + " é o endereço de broadcast da própria sub-rede (" +
                               Subnet(*ip, *mask) + ").");
    }
    // 0.0.0.0: no gateway.
    if (ip && maskUsable && gateway && *gateway != 0 && (*gateway & *mask) != (*ip & *mask))
        findings.push_back("O gateway " + Dotted(*gateway) + " está fora da sub-rede do equipamento (" +
                           Subnet(*ip, *mask) + ").");
    // Does not use the record's mask, so it also runs when that mask is unusable.
    if (ip && adapter && !InSubnet(*ip, *adapter))
        findings.push_back("O IP " + Dotted(*ip) + " está fora da sub-rede do adaptador " + AdapterText(*adapter) +
                           " em que o equipamento respondeu.");
    return findings;
}

}  // namespace orvalis::config
