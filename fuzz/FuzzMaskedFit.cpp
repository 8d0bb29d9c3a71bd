// The masked-edit fit for every mask of the configuration dialog: always one
// character per position, every literal at its own position.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/MaskedText.h"

using namespace orvalis::config;

// The first byte selects the mask; the remaining bytes serve twice, first as the text to fit, then
// as keystrokes for an edit already holding it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const masks[] = {"AA:AA:AA:AA:AA:AA;1; ", "999.999.999.999;1; ", "99999;1; ", "999;1; ",
                                        "99;1; "};
    // An empty input has no mask byte, and size - 1 would wrap around.
    if (size == 0) return 0;
    const std::string pattern = std::string(masks[data[0] % 5]);
    const EditMask mask(pattern);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string fitted = mask.Fit(text);
    // Checked first, because the loop indexes fitted up to mask.Size().
    if (fitted.size() != mask.Size()) std::abort();
    for (std::size_t p = 0; p < mask.Size(); ++p)
        if (mask.IsLiteral(p) && fitted[p] != mask.LiteralAt(p)) std::abort();
    // Fitting a fitted text changes nothing.
    if (mask.Fit(fitted) != fitted) std::abort();

    MaskedText edit(pattern);
    edit.SetText(text);
    // Three byte values act as editing commands; any other is typed, control characters included.
    for (std::size_t k = 1; k < size; ++k) {
        const char c = static_cast<char>(data[k]);
        if (c == '\b')
            edit.Backspace();
        else if (c == 0x7f)
            edit.Delete();
        else if (c == '\x01')
            edit.Select(static_cast<std::size_t>(data[k] % (mask.Size() + 1)), 3);
        else
            edit.Type(c);
        // Holds after each key. The caret may stand behind the last character, so a value equal to
        // Size() is valid.
        if (edit.Text().size() != mask.Size() || edit.Caret() > mask.Size()) std::abort();
        for (std::size_t p = 0; p < mask.Size(); ++p)
            if (mask.IsLiteral(p) && edit.Text()[p] != mask.LiteralAt(p)) std::abort();
    }
    return 0;
}
