#pragma once
// Checks around a write of a board's settings: before it, what a network
// engineer would object to in the values; after it, whether the board's
// next answer shows what was written (OrvalisConfig's checked writes and
// `orvalis set` / `apply` compare the same way).

#include <optional>
#include <string>
#include <vector>

#include "protocol/Adapters.h"
#include "protocol/Codec.h"
#include "protocol/Tparametros.h"

namespace orvalis::config {

// A field of the board's record and the value (its decoded text) it should
// show.
struct ExpectedField {
    std::string Tparametros::*field;
    std::string value;
};

// True when the reply shows every expected value. With DHCP on in the
// reply, the address, mask and gateway come from the DHCP server and are
// not compared.
bool ReplyShows(const Tparametros& reply, const std::vector<ExpectedField>& expected);

// The record a board reports once it has taken this write datagram.
Tparametros AsReported(const ParameterDatagram& write);

// The settings a write changes on the board (DHCP, address, port, gateway,
// mask, timeout, mode, remote address and port), with the values of record.
std::vector<ExpectedField> WrittenSettings(const Tparametros& record);

// What is doubtful in the values about to be written (UTF-8, one sentence
// each; empty when nothing is): a mask that is not contiguous, an address
// that is its subnet's network or broadcast address, a gateway outside the
// board's subnet, an address outside the subnet of the adapter the board
// answered on (`adapter`, when known). With DHCP on the server gives
// address, mask and gateway, and they are not looked at.
std::vector<std::string> WriteFindings(const Tparametros& record, const std::optional<NetworkAdapter>& adapter);

}  // namespace orvalis::config
