#pragma once
// One board's parameters, and the table of boards that discovery fills.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "protocol/ReplyOrigin.h"

namespace orvalis::config {

// One board's parameters as 8-bit (Windows-1252) texts, in the form the
// configuration dialog shows them. Only the codec converts them to bytes.
struct Tparametros {
    std::string MACAdd;
    std::string SerialNumber;
    std::string Date;
    std::string HarID;
    std::string DHCP;
    std::string LocIPAdd;
    std::string LocPor;
    std::string GatIPAdd;
    std::string SubNetMas;
    std::string ConTim;
    std::string OpeMod;
    std::string RemIPAdd;
    std::string RemPor;
    std::string SerBauRat;
    std::string SerPar;
    std::string SerDatBit;
    std::string SerIntChaDel;
    std::string FirVer;
    std::string Unused;  // the 19th field: nothing ever sets or reads it

    bool operator==(const Tparametros&) const = default;
};

// 255 slots addressed 1..255. There is no slot 0; any other index throws.
template <typename Slot>
class SlotTable {
public:
    static constexpr int kSlots = 255;

    Slot& operator[](int slot) { return slots_.at(Index(slot)); }
    const Slot& operator[](int slot) const { return slots_.at(Index(slot)); }

private:
    static std::size_t Index(int slot) {
        if (slot < 1 || slot > kSlots)
            throw std::out_of_range("device slot " + std::to_string(slot) + " outside 1..255");
        return static_cast<std::size_t>(slot - 1);
    }
    std::array<Slot, kSlots> slots_{};
};

using TEquipamentos = SlotTable<Tparametros>;

// The program-wide state of OrvalisConfig: the table and its two integers.
// The windows take it by reference so tests can give each one a fresh table.
struct DeviceState {
    TEquipamentos Equipamentos;
    // Where the reply that filled each slot came from; beside the record, so
    // that the record keeps exactly the board's fields.
    SlotTable<ReplyOrigin> Origins;
    std::int32_t TotalEquipamentos = 0;  // slot the current cycle filled last
    std::int32_t EquipamentoAtual = 0;   // row the device list reported last
};

// The one instance the program uses (created with the program).
DeviceState& ProgramState();

}  // namespace orvalis::config
