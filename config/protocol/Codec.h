#pragma once
// The three datagram layouts: parameter datagram (65 bytes, reply "KT-XL" and
// write "KT-XD"), the 5-byte discovery request, and the 11-byte control order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/Tparametros.h"

namespace orvalis::config {

inline constexpr std::size_t kParameterDatagramSize = 65;
inline constexpr std::size_t kControlDatagramSize = 11;
inline constexpr std::string_view kReplyMagic = "KT-XL";
inline constexpr std::string_view kWriteMagic = "KT-XD";
// The discovery request is the reply magic alone.
inline constexpr std::string_view kDiscoveryRequest = "KT-XL";
inline constexpr std::string_view kCommandReset = "RESET";
inline constexpr std::string_view kCommandDefault = "DEFAU";

using ParameterDatagram = std::array<std::uint8_t, kParameterDatagramSize>;
using ControlDatagram = std::array<std::uint8_t, kControlDatagramSize>;

// True when the record starts with the reply magic, byte for byte.
bool HasReplyMagic(const std::uint8_t* record);

// Hands each whole 65-byte record of a reply datagram (of its first
// kReceiveBufferSize bytes) that carries the reply magic to onRecord, in
// order, until onRecord returns false.
void ForEachReplyRecord(std::string_view datagram, const std::function<bool(const std::uint8_t* record)>& onRecord);

// Decodes one 65-byte record into fields 1..18 of slot when it carries the
// reply magic; otherwise leaves slot untouched and returns false.
bool DecodificarParametros(const std::uint8_t* record, Tparametros& slot);

// The write datagram for slot; throws ConversionError at the first field that
// does not convert, in ascending order of datagram offset.
ParameterDatagram CodificarParametros(const Tparametros& slot);

// The control datagram: command letters, then the six MAC bytes.
ControlDatagram MontarComando(std::string_view command, const std::string& macText);

template <std::size_t N>
std::string AsBytes(const std::array<std::uint8_t, N>& datagram) {
    return std::string(reinterpret_cast<const char*>(datagram.data()), N);
}

}  // namespace orvalis::config
