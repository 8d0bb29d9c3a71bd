#include "orvalis/MessageValue.h"

#include "orvalis/AnswerFormats.h"

namespace orvalis::cli {

std::string MessageValue(const std::string& utf8) {
    std::string shown = Shown(utf8);
    if (shown.size() <= kMessageValueBytes) return shown;
    // Cut at the start of a character: not inside a UTF-8 sequence, nor
    // inside an escape.
    std::size_t cut = kMessageValueBytes - 20;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    const std::size_t escape = shown.rfind('\\', cut);
    if (escape != std::string::npos && cut - escape < 4) cut = escape;
    shown.resize(cut);
    return shown + "... (" + std::to_string(utf8.size()) + " bytes)";
}

}  // namespace orvalis::cli
