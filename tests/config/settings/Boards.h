#pragma once
// Datagrams of two boards for the dialog's tests, written out byte by byte:
// the replies the boards send and the write datagrams "Enviar" must send
// for them unchanged by the operator.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../../support/ReplyRecord.h"
#include "protocol/Codec.h"
#include "protocol/Tparametros.h"

namespace orvalis::config::testsupport {

using orvalis::testsupport::ReplyRecord;

// Board A, server mode: 00:1A:2B:3C:4D:5E, serial 1234, 07/12/24, "8E8S"
// with a zero inside, firmware 1203, 192.168.0.10:2051, gateway
// 192.168.0.1, mask 255.255.255.0, timeout 120, remote 192.168.0.200:2052,
// 38400 bps, no parity, 8 bits, 5 ms. The unused bytes are not zero.
inline std::string ReplyA() {
    return ReplyRecord({{5, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
                        {11, {0xD2, 0x04}},
                        {13, {7, 12, 24}},
                        {16, {'8', 'E', 0, '8', 'S', 0, 0, 0, 0, 0}},
                        {26, {0xB3, 0x04}},
                        {28, {0}},
                        {29, {192, 168, 0, 10}},
                        {33, {0xEE, 0xEE}},
                        {35, {0x03, 0x08}},
                        {37, {192, 168, 0, 1}},
                        {41, {0xEE, 0xEE}},
                        {43, {255, 255, 255, 0}},
                        {47, {0xEE, 0xEE}},
                        {49, {120, 0}},
                        {51, {192, 168, 0, 200}},
                        {55, {0xEE, 0xEE}},
                        {57, {0x04, 0x08}},
                        {59, {4, 0, 0, 5}},
                        {63, {0xEE, 0xEE}}});
}

// What "Enviar" sends for board A: the timeout shown in two positions goes
// out as 12; the remote address and port go out although disabled.
inline std::string WriteA() {
    return ReplyRecord({{5, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
                        {11, {0xD2, 0x04}},
                        {13, {7, 12, 24}},
                        {16, {'8', 'E', '8', 'S'}},
                        {26, {0xB3, 0x04}},
                        {28, {0}},
                        {29, {192, 168, 0, 10}},
                        {35, {0x03, 0x08}},
                        {37, {192, 168, 0, 1}},
                        {43, {255, 255, 255, 0}},
                        {49, {12, 0}},
                        {51, {192, 168, 0, 200}},
                        {57, {0x04, 0x08}},
                        {59, {4, 0, 0, 5}}},
                       "KT-XD");
}

// Board B, odd values: MAC 0A:0B:0C:0D:0E:0F, DHCP on, operation mode 2,
// firmware 12345, data bits code 1, parity code 4, 10.0.0.7:99, mask
// 255.0.0.0, timeout 9, remote 10.0.0.1:65535, board code of ten letters.
inline std::string ReplyB() {
    return ReplyRecord({{5, {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
                        {11, {0xFF, 0xFF}},
                        {13, {1, 2, 200}},
                        {16, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}},
                        {26, {0x39, 0x30}},
                        {28, {1}},
                        {29, {10, 0, 0, 7}},
                        {35, {99, 0}},
                        {37, {10, 0, 0, 1}},
                        {43, {255, 0, 0, 0}},
                        {49, {9, 2}},
                        {51, {10, 0, 0, 1}},
                        {57, {0xFF, 0xFF}},
                        {59, {6, 4, 1, 0}}});
}

// For board B "Enviar" sends firmware 1234, and the operation mode and the
// data bits, whose boxes show no entry, as 255.
inline std::string WriteB() {
    return ReplyRecord({{5, {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
                        {11, {0xFF, 0xFF}},
                        {13, {1, 2, 200}},
                        {16, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}},
                        {26, {0xD2, 0x04}},
                        {28, {1}},
                        {29, {10, 0, 0, 7}},
                        {35, {99, 0}},
                        {37, {10, 0, 0, 1}},
                        {43, {255, 0, 0, 0}},
                        {49, {9, 255}},
                        {51, {10, 0, 0, 1}},
                        {57, {0xFF, 0xFF}},
                        {59, {6, 4, 255, 0}}},
                       "KT-XD");
}

// Decodes a reply into slot and makes it the selected, last filled one.
inline void Discover(DeviceState& state, int slot, const std::string& reply) {
    DecodificarParametros(reinterpret_cast<const std::uint8_t*>(reply.data()), state.Equipamentos[slot]);
    state.TotalEquipamentos = slot;
    state.EquipamentoAtual = slot;
}

// A datagram's bytes as spaced hexadecimal, so that a failed comparison
// shows which byte differs.
inline std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

}  // namespace orvalis::config::testsupport
