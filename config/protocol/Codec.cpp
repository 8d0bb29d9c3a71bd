#include "protocol/Codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "protocol/FieldText.h"
#include "protocol/UdpEndpoints.h"
#include "text/IntegerText.h"
#include "text/Ipv4Text.h"

namespace orvalis::config {

using text::HexParaInteiro;
using text::TextoParaInteiro;

namespace {

std::string Decimal(unsigned value) { return std::to_string(value); }

// Low byte first: bytes 0xE8 and 0x03 give 232 + 256 * 3 = 1000.
unsigned Word(const std::uint8_t* r, std::size_t offset) { return r[offset] + 256u * r[offset + 1]; }

std::string Dotted(const std::uint8_t* r, std::size_t offset) {
    return text::Ipv4Text((std::uint32_t{r[offset]} << 24) | (std::uint32_t{r[offset + 1]} << 16) |
                          (std::uint32_t{r[offset + 2]} << 8) | r[offset + 3]);
}

std::string TwoDigits(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02u", value);
    return buffer;
}

// Keeps the lowest eight bits without a range check: 300 becomes 44 and -1 becomes 255. The
// unsigned step makes this the same for negative values.
std::uint8_t Low8(std::int32_t v) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFFu); }

void PutByte(ParameterDatagram& d, std::size_t offset, std::int32_t v) { d[offset] = Low8(v); }

// The counterpart of Word: 1000 is stored as 0xE8, 0x03. Higher bits are dropped, so 65537 is
// stored as 1.
void PutWord(ParameterDatagram& d, std::size_t offset, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    d[offset] = static_cast<std::uint8_t>(u & 0xFFu);
    d[offset + 1] = static_cast<std::uint8_t>((u >> 8) & 0xFFu);
}

void PutDotted(ParameterDatagram& d, std::size_t offset, const std::string& text) {
    // Split returns four parts whatever the text holds, so the loop cannot index past them; a part
    // that is missing reaches the converter as an empty text.
    const auto parts = Split(text, '.', 4);
    for (std::size_t k = 0; k < 4; ++k) PutByte(d, offset + k, TextoParaInteiro(Trim(parts[k])));
}

// A template because the parameter and control datagrams are arrays of different sizes; at offset
// 5 the six bytes just fill the 11-byte one.
template <typename Datagram>
void PutMac(Datagram& d, std::size_t offset, const std::string& text) {
    const auto parts = Split(text, ':', 6);
    for (std::size_t k = 0; k < 6; ++k) d[offset + k] = Low8(HexParaInteiro(Trim(parts[k])));
}

}  // namespace

bool HasReplyMagic(const std::uint8_t* record) {
    return std::memcmp(record, kReplyMagic.data(), kReplyMagic.size()) == 0;
}

void ForEachReplyRecord(std::string_view datagram, const std::function<bool(const std::uint8_t* record)>& onRecord) {
    const std::size_t length = std::min(datagram.size(), kReceiveBufferSize);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(datagram.data());
    for (std::size_t k = 0; k + kParameterDatagramSize <= length; k += kParameterDatagramSize)
        if (HasReplyMagic(bytes + k) && !onRecord(bytes + k)) return;
}

bool DecodificarParametros(const std::uint8_t* r, Tparametros& slot) {
    // Checked before the first assignment, which is what leaves slot as it was for a foreign
    // record. The caller must supply the whole record, as no length is passed.
    if (!HasReplyMagic(r)) return false;
    // Six pairs and five colons take 17 characters, plus the closing NUL.
    char mac[18];
    std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", r[5], r[6], r[7], r[8], r[9], r[10]);
    slot.MACAdd = mac;
    slot.SerialNumber = Decimal(Word(r, 11));
    slot.Date = TwoDigits(r[13]) + "/" + TwoDigits(r[14]) + "/" + TwoDigits(r[15]);
    slot.HarID.clear();
    // Zero bytes are skipped wherever they stand, so the text can be shorter than ten characters;
    // other bytes are kept without conversion.
    for (std::size_t k = 16; k < 26; ++k)
        if (r[k] != 0) slot.HarID.push_back(static_cast<char>(r[k]));
    slot.FirVer = Decimal(Word(r, 26));
    slot.DHCP = Decimal(r[28]);
    slot.LocIPAdd = Dotted(r, 29);
    slot.LocPor = Decimal(Word(r, 35));
    slot.GatIPAdd = Dotted(r, 37);
    slot.SubNetMas = Dotted(r, 43);
    slot.ConTim = Decimal(r[49]);
    slot.OpeMod = Decimal(r[50]);
    slot.RemIPAdd = Dotted(r, 51);
    slot.RemPor = Decimal(Word(r, 57));
    slot.SerBauRat = Decimal(r[59]);
    slot.SerPar = Decimal(r[60]);
    slot.SerDatBit = Decimal(r[61]);
    slot.SerIntChaDel = Decimal(r[62]);
    return true;
}

ParameterDatagram CodificarParametros(const Tparametros& s) {
    // Starts as all zeros, so the offsets that no field fills, such as 33 and 34, go out as 0, as
    // does the unused end of a short HarID.
    ParameterDatagram d{};
    std::memcpy(d.data(), kWriteMagic.data(), kWriteMagic.size());
    // The order of these calls decides which bad field is reported when there are several, so they
    // follow the offsets. An exception leaves no partial result, as d is local.
    PutMac(d, 5, s.MACAdd);
    PutWord(d, 11, TextoParaInteiro(Trim(s.SerialNumber)));
    const auto date = Split(s.Date, '/', 3);
    PutByte(d, 13, TextoParaInteiro(Trim(date[0])));
    PutByte(d, 14, TextoParaInteiro(Trim(date[1])));
    PutByte(d, 15, TextoParaInteiro(date[2]));
    for (std::size_t k = 0; k < 10 && k < s.HarID.size(); ++k) d[16 + k] = static_cast<std::uint8_t>(s.HarID[k]);
    PutWord(d, 26, TextoParaInteiro(s.FirVer));
    PutByte(d, 28, TextoParaInteiro(s.DHCP));
    PutDotted(d, 29, s.LocIPAdd);
    PutWord(d, 35, TextoParaInteiro(Trim(s.LocPor)));
    PutDotted(d, 37, s.GatIPAdd);
    PutDotted(d, 43, s.SubNetMas);
    PutByte(d, 49, TextoParaInteiro(Trim(s.ConTim)));
    PutByte(d, 50, TextoParaInteiro(s.OpeMod));
    PutDotted(d, 51, s.RemIPAdd);
    PutWord(d, 57, TextoParaInteiro(Trim(s.RemPor)));
    PutByte(d, 59, TextoParaInteiro(s.SerBauRat));
    PutByte(d, 60, TextoParaInteiro(s.SerPar));
    PutByte(d, 61, TextoParaInteiro(s.SerDatBit));
    PutByte(d, 62, TextoParaInteiro(Trim(s.SerIntChaDel)));
    return d;
}

ControlDatagram MontarComando(std::string_view command, const std::string& macText) {
    ControlDatagram d{};
    // At most five letters are copied, so a long command cannot reach the MAC at offset 5; a
    // shorter one leaves zeros between.
    std::memcpy(d.data(), command.data(), command.size() < 5 ? command.size() : 5);
    PutMac(d, 5, macText);
    return d;
}

}  // namespace orvalis::config
