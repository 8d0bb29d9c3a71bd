// Arbitrary datagrams of 0 to 9000 bytes, many in a row, through the reply
// handler: the table never overflows, and rows and slots stay in step.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "discovery/DiscoveryCycle.h"
#include "protocol/Codec.h"
#include "protocol/UdpEndpoints.h"
#include "discovery/VirtualClock.h"
#include "../tests/support/ReplyRecord.h"

using namespace orvalis::config;

namespace {

class ListView : public DiscoveryView {
public:
    void ClearDevices() override { rows.clear(); }
    void AppendDevice(const std::string& mac, const std::string& ip) override { rows.push_back(mac + "|" + ip); }
    void ShowWaitDialog() override {}
    void HideWaitDialog() override {}
    void SetProgress(int p) override { position = p; }
    int Progress() const override { return position; }
    std::vector<std::string> rows;
    int position = 0;
};

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VirtualClock clock;
    Timer& t1 = clock.MakeTimer(100);
    Timer& t2 = clock.MakeTimer(2000);
    Timer& t3 = clock.MakeTimer(1000);
    DeviceState state;
    ListView view;
    DiscoveryCycle ciclo(
        state, t1, t2, t3, view, [](std::string_view) {}, [](const std::string&) {});
    ciclo.Start();

    // Input: repeated [op][length low][length high][bytes...]. An op byte of
    // 0xFF restarts the cycle; the length is taken modulo 9001. Records with
    // the reply magic are made likely by op bit 0, which stamps it on every
    // 65-byte record of the datagram.
    std::size_t i = 0;
    while (i + 3 <= size) {
        const std::uint8_t op = data[i];
        const std::size_t length = (data[i + 1] | (data[i + 2] << 8)) % 9001;
        i += 3;
        if (op == 0xFF) {
            ciclo.Start();
            Check(state.TotalEquipamentos == 0 && view.rows.empty());
            continue;
        }
        std::string datagram(length, '\0');
        for (std::size_t k = 0; k < length; ++k) datagram[k] = static_cast<char>(i + k < size ? data[i + k] : k);
        i += length < size - i ? length : size - i;
        if (op & 1)
            for (std::size_t r = 0; r + kParameterDatagramSize <= datagram.size(); r += kParameterDatagramSize)
                datagram.replace(
                    r, kParameterDatagramSize,
                    orvalis::testsupport::ReplyRecord({}, kReplyMagic, datagram.substr(r, kParameterDatagramSize)));
        if (datagram.size() > kReceiveBufferSize) continue;  // the listener drops these
        ciclo.IdUDPServer1UDPRead(datagram);

        Check(state.TotalEquipamentos >= 0 && state.TotalEquipamentos <= TEquipamentos::kSlots);
        Check(view.rows.size() == static_cast<std::size_t>(state.TotalEquipamentos));
        for (int slot = 1; slot <= state.TotalEquipamentos; ++slot) {
            const Tparametros& p = state.Equipamentos[slot];
            Check(view.rows[static_cast<std::size_t>(slot - 1)] == p.MACAdd + "|" + p.LocIPAdd);
            Check(p.MACAdd.size() == 17 && p.Unused.empty());
        }
    }
    return 0;
}
