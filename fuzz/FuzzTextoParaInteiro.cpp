// The integer conversion against a simple reference model: the same value,
// or a failure carrying the text, for every input.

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
        const std::int32_t got = TextoParaInteiro(text);
        if (!expected || *expected != got) std::abort();
    } catch (const ConversionError& e) {
        if (expected) std::abort();
        if (e.Text() != text) std::abort();
    }
    return 0;
}
