#include "Codec.h"

#include <cstdio>
#include <cstring>

#include "Conversao.h"

namespace orvalis::config {

namespace {

std::string decimal(unsigned value) { return std::to_string(value); }

unsigned word(const std::uint8_t* r, std::size_t offset) { return r[offset] + 256u * r[offset + 1]; }

std::string dotted(const std::uint8_t* r, std::size_t offset) {
    return decimal(r[offset]) + "." + decimal(r[offset + 1]) + "." + decimal(r[offset + 2]) + "." +
           decimal(r[offset + 3]);
}

std::string twoDigits(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02u", value);
    return buffer;
}

std::uint8_t low8(std::int32_t v) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFFu); }

void putByte(ParameterDatagram& d, std::size_t offset, std::int32_t v) { d[offset] = low8(v); }

void putWord(ParameterDatagram& d, std::size_t offset, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    d[offset] = static_cast<std::uint8_t>(u & 0xFFu);
    d[offset + 1] = static_cast<std::uint8_t>((u >> 8) & 0xFFu);
}

void putDotted(ParameterDatagram& d, std::size_t offset, const std::string& text) {
    const auto parts = Split(text, '.', 4);
    for (std::size_t k = 0; k < 4; ++k) putByte(d, offset + k, TextoParaInteiro(Trim(parts[k])));
}

template <typename Datagram>
void putMac(Datagram& d, std::size_t offset, const std::string& text) {
    const auto parts = Split(text, ':', 6);
    for (std::size_t k = 0; k < 6; ++k) d[offset + k] = low8(HexParaInteiro(Trim(parts[k])));
}

}  // namespace

bool HasReplyMagic(const std::uint8_t* record) {
    return std::memcmp(record, kReplyMagic.data(), kReplyMagic.size()) == 0;
}

bool DecodificarParametros(const std::uint8_t* r, Tparametros& slot) {
    if (!HasReplyMagic(r)) return false;
    char mac[18];
    std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", r[5], r[6], r[7], r[8], r[9], r[10]);
    slot.MACAdd = mac;
    slot.SerialNumber = decimal(word(r, 11));
    slot.Date = twoDigits(r[13]) + "/" + twoDigits(r[14]) + "/" + twoDigits(r[15]);
    slot.HarID.clear();
    for (std::size_t k = 16; k < 26; ++k)
        if (r[k] != 0) slot.HarID.push_back(static_cast<char>(r[k]));
    slot.FirVer = decimal(word(r, 26));
    slot.DHCP = decimal(r[28]);
    slot.LocIPAdd = dotted(r, 29);
    slot.LocPor = decimal(word(r, 35));
    slot.GatIPAdd = dotted(r, 37);
    slot.SubNetMas = dotted(r, 43);
    slot.ConTim = decimal(r[49]);
    slot.OpeMod = decimal(r[50]);
    slot.RemIPAdd = dotted(r, 51);
    slot.RemPor = decimal(word(r, 57));
    slot.SerBauRat = decimal(r[59]);
    slot.SerPar = decimal(r[60]);
    slot.SerDatBit = decimal(r[61]);
    slot.SerIntChaDel = decimal(r[62]);
    return true;
}

ParameterDatagram CodificarParametros(const Tparametros& s) {
    ParameterDatagram d{};
    std::memcpy(d.data(), kWriteMagic.data(), kWriteMagic.size());
    putMac(d, 5, s.MACAdd);
    putWord(d, 11, TextoParaInteiro(Trim(s.SerialNumber)));
    const auto date = Split(s.Date, '/', 3);
    putByte(d, 13, TextoParaInteiro(Trim(date[0])));
    putByte(d, 14, TextoParaInteiro(Trim(date[1])));
    putByte(d, 15, TextoParaInteiro(date[2]));
    for (std::size_t k = 0; k < 10 && k < s.HarID.size(); ++k) d[16 + k] = static_cast<std::uint8_t>(s.HarID[k]);
    putWord(d, 26, TextoParaInteiro(s.FirVer));
    putByte(d, 28, TextoParaInteiro(s.DHCP));
    putDotted(d, 29, s.LocIPAdd);
    putWord(d, 35, TextoParaInteiro(Trim(s.LocPor)));
    putDotted(d, 37, s.GatIPAdd);
    putDotted(d, 43, s.SubNetMas);
    putByte(d, 49, TextoParaInteiro(Trim(s.ConTim)));
    putByte(d, 50, TextoParaInteiro(s.OpeMod));
    putDotted(d, 51, s.RemIPAdd);
    putWord(d, 57, TextoParaInteiro(Trim(s.RemPor)));
    putByte(d, 59, TextoParaInteiro(s.SerBauRat));
    putByte(d, 60, TextoParaInteiro(s.SerPar));
    putByte(d, 61, TextoParaInteiro(s.SerDatBit));
    putByte(d, 62, TextoParaInteiro(Trim(s.SerIntChaDel)));
    return d;
}

ControlDatagram MontarComando(std::string_view command, const std::string& macText) {
    ControlDatagram d{};
    std::memcpy(d.data(), command.data(), command.size() < 5 ? command.size() : 5);
    putMac(d, 5, macText);
    return d;
}

}  // namespace orvalis::config
