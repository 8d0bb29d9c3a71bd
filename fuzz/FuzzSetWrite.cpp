// `orvalis set` for any board and any checked changes: the write is always
// built (the dialog's load and store never refuse what the decoder wrote or
// what the checks let through), and the board, taking it, shows every change.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/Codec.h"
#include "orvalis/Settings.h"
#include "../tests/support/ReplyRecord.h"

using namespace orvalis;

namespace {

std::string Dotted(const std::uint8_t* b) {
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

std::string Mask(unsigned prefix) {  // 1..32
    const std::uint32_t bits = prefix >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix);
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
                               static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
    return Dotted(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < config::kParameterDatagramSize + 2) return 0;
    const std::string record = testsupport::ReplyRecord(
        {}, config::kReplyMagic, std::string(reinterpret_cast<const char*>(data), config::kParameterDatagramSize));
    config::Tparametros reported;
    if (!config::DecodificarParametros(reinterpret_cast<const std::uint8_t*>(record.data()), reported)) std::abort();

    // Then: a byte of which settings change, and the bytes of their values.
    const std::uint8_t* p = data + config::kParameterDatagramSize;
    const std::uint8_t* end = data + size;
    const unsigned which = static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
    p += 2;
    auto take = [&](std::size_t n) -> const std::uint8_t* {
        static const std::uint8_t zeros[4] = {};
        if (static_cast<std::size_t>(end - p) < n) return zeros;
        const std::uint8_t* at = p;
        p += n;
        return at;
    };
    std::vector<cli::Change> changes;
    for (const cli::SettingInfo& s : cli::Settings()) {
        if (!(which & (1u << static_cast<unsigned>(s.setting)))) continue;
        std::string text;
        switch (s.setting) {
        case cli::Setting::Ip:
        case cli::Setting::Gateway:
        case cli::Setting::RemoteIp: text = Dotted(take(4)); break;
        case cli::Setting::Mask: text = Mask(1 + take(1)[0] % 32); break;
        case cli::Setting::Port:
        case cli::Setting::RemotePort: {
            const std::uint8_t* b = take(2);
            text = std::to_string(b[0] | (b[1] << 8));
            break;
        }
        case cli::Setting::Mode: text = take(1)[0] & 1 ? "client" : "server"; break;
        case cli::Setting::Dhcp: text = take(1)[0] & 1 ? "on" : "off"; break;
        case cli::Setting::Inactivity: text = std::to_string(take(1)[0] % 100); break;
        }
        changes.push_back(cli::ParseChange(s.setting, "fuzz", text));
    }
    const config::ParameterDatagram write = cli::BuildWrite(reported, changes);
    if (!cli::ShowsChanges(cli::Taken(write), changes)) std::abort();
    // The board's identity goes out as it reported it.
    if (cli::Taken(write).MACAdd != reported.MACAdd) std::abort();
    return 0;
}
