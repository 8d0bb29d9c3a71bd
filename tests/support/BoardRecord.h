#pragma once
// A board's parameter record as the tests build it: every field of a typical
// board (server mode, DHCP off, in 192.168.0.0/24) unless the test names it,
// with designated initializers in the record's order:
//   BoardRecord({.DHCP = "1", .LocIPAdd = "10.0.0.7"})

#include <string>

#include "protocol/Tparametros.h"

namespace orvalis::testsupport {

struct BoardFields {
    std::string MACAdd = "00:1A:2B:3C:4D:01";
    std::string SerialNumber = "1201";
    std::string Date = "05/11/24";
    std::string HarID = "KT";
    std::string DHCP = "0";
    std::string LocIPAdd = "192.168.0.101";
    std::string LocPor = "2051";
    std::string GatIPAdd = "192.168.0.1";
    std::string SubNetMas = "255.255.255.0";
    std::string ConTim = "12";
    std::string OpeMod = "0";
    std::string RemIPAdd = "192.168.0.10";
    std::string RemPor = "5000";
    std::string SerBauRat = "0";
    std::string SerPar = "0";
    std::string SerDatBit = "0";
    std::string SerIntChaDel = "0";
    std::string FirVer = "100";
};

inline config::Tparametros BoardRecord(const BoardFields& f = {}) {
    return {.MACAdd = f.MACAdd,
            .SerialNumber = f.SerialNumber,
            .Date = f.Date,
            .HarID = f.HarID,
            .DHCP = f.DHCP,
            .LocIPAdd = f.LocIPAdd,
            .LocPor = f.LocPor,
            .GatIPAdd = f.GatIPAdd,
            .SubNetMas = f.SubNetMas,
            .ConTim = f.ConTim,
            .OpeMod = f.OpeMod,
            .RemIPAdd = f.RemIPAdd,
            .RemPor = f.RemPor,
            .SerBauRat = f.SerBauRat,
            .SerPar = f.SerPar,
            .SerDatBit = f.SerDatBit,
            .SerIntChaDel = f.SerIntChaDel,
            .FirVer = f.FirVer,
            .Unused = {}};
}

}  // namespace orvalis::testsupport
