// The traffic log's rendering of arbitrary received bytes: nothing dropped,
// nothing that would not show, and plain text shown as it is.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <QString>

#include "qtcore/QStringCodePage.h"
#include "platform/LogText.h"

using namespace orvalis::manager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString shown = LogText(bytes);

    std::size_t breaks = 0, breakBytes = 0, plain = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
            ++breaks;
            breakBytes += 2;
            ++i;
        } else if (b == '\n') {
            ++breaks;
            ++breakBytes;
        } else if (b >= 0x20 && b != 0x7f && b != 0x81 && b != 0x8d && b != 0x8f && b != 0x90 && b != 0x9d) {
            ++plain;
        }
    }
    // Every byte that is no line break shows as at least one character.
    if (static_cast<std::size_t>(shown.size()) < breaks + (size - breakBytes)) std::abort();
    std::size_t newlines = 0;
    for (const QChar c : shown) {
        if (c == u'\n')
            ++newlines;
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            std::abort();  // would not show
    }
    if (newlines != breaks) std::abort();
    // Text without controls or undefined bytes is shown exactly as decoded.
    if (plain + breaks == size && breaks == 0 && shown != orvalis::app::FromWindows1252(bytes)) std::abort();
    return 0;
}
