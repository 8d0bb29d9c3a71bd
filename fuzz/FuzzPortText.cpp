// The console's port conversion against the reference model: the same value
// or a failure, and only ports 0..65535 accepted.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "IntegerReference.h"
#include "text/IntegerText.h"

using namespace orvalis::text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto expected = ReferenceInteger(text);
    try {
        if (TextoParaInteiro(text) != expected.value_or(-1) || !expected) std::abort();
    } catch (const ConversionError&) {
        if (expected) std::abort();
    }
    try {
        const std::uint16_t port = TextToPort(text);
        if (!expected || *expected != port) std::abort();
    } catch (const ConversionError&) {
        if (expected && *expected >= 0 && *expected <= 65535) std::abort();
    }
    return 0;
}
