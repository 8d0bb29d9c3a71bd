#include "platform/FileLogLines.h"

#include "core/LogEntries.h"
#include "platform/LogText.h"

#include <QDateTime>

// Printable runs are found 16 bytes at a time with SSE2, part of x86-64, the
// one processor the programs are built for.
#if !defined(__SSE2__)
#error "the file log's lines are formatted with SSE2"
#endif
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace orvalis::manager {

namespace {

// Each byte as the file shows it, in UTF-8; CR and LF are the caller's.
struct Shown {
    std::array<QByteArray, 256> bytes;
    qsizetype widest = 1;
};
const Shown& ShownBytes() {
    static const Shown table = [] {
        Shown t;
        for (std::size_t b = 0; b < t.bytes.size(); ++b) {
            t.bytes[b] = LogGlyph(static_cast<char>(b)).toUtf8();
            t.widest = std::max(t.widest, t.bytes[b].size());
        }
        return t;
    }();
    return table;
}

// How many of the 16 bytes at `p` are printable ASCII (20 to 7E) before the
// first that is not; all 16 are stored at `o`, which has room for them.
std::size_t PrintableRun(const char* p, char* o) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
    // Signed: the bytes from 80 on are below 20 too.
    const __m128i bad = _mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(bad));
    return mask ? static_cast<std::size_t>(std::countr_zero(mask)) : 16;
}
constexpr std::size_t kRun = 16;

// Appends the file's lines for an entry's text after its kind to `out`;
// `lead` starts each. Printable ASCII goes as it is, a run at a time, the
// rest as the log view shows it; a line break (CR LF or LF) starts the next
// line with the lead.
void AppendLines(QByteArray& out, std::string_view text, std::string_view lead, std::string_view lineEnd) {
    const Shown& shown = ShownBytes();
    // A line's end and the next one's lead, copied whole from a padded copy.
    constexpr std::size_t kBreakRoom = 64;
    std::array<char, kBreakRoom> breakBytes{};
    const std::size_t breakSize = std::min(kBreakRoom, lineEnd.size() + lead.size());
    const bool breakFits = lineEnd.size() + lead.size() <= kBreakRoom;
    std::memcpy(breakBytes.data(), lineEnd.data(), std::min(lineEnd.size(), kBreakRoom));
    if (breakFits) std::memcpy(breakBytes.data() + lineEnd.size(), lead.data(), lead.size());
    // Output bytes per input byte at most: a glyph, or a break's end and lead.
    const auto widest = std::max(static_cast<std::size_t>(shown.widest), lead.size() + lineEnd.size());
    constexpr std::size_t kSlab = 1024;
    // QByteArray's resize leaves new bytes as they are, and keeps its room
    // when the array shrinks.
    auto used = static_cast<std::size_t>(out.size());
    const auto room = [&](std::size_t n) {
        const auto size = static_cast<std::size_t>(out.size());
        if (used + n > size) out.resize(static_cast<qsizetype>(std::max(used + n, 2 * size)));
        return out.data() + used;
    };
    // Lines of about 100 printable bytes take some 30% more with their leads.
    const std::size_t slabRoom = (kSlab + 2 * kRun) * widest + kBreakRoom;
    room(text.size() + text.size() / 2 + slabRoom);
    const auto put = [](char* o, std::string_view bytes) {
        std::memcpy(o, bytes.data(), bytes.size());
        return o + bytes.size();
    };
    char* o = put(room(lead.size()), lead);
    used = static_cast<std::size_t>(o - out.data());
    const char* const p = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        // A slab's worst case, a run stored whole beyond it and a break.
        o = room(slabRoom);
        for (const std::size_t slabEnd = std::min(n, i + kSlab); i < slabEnd;) {
            if (i + kRun <= n) {
                const std::size_t k = PrintableRun(p + i, o);
                o += k;
                i += k;
                if (k == kRun) continue;
            }
            const char c = p[i];
            if (c >= 0x20 && c < 0x7F) {
                *o++ = c;
                ++i;
            } else if (c == '\n' || (c == '\r' && i + 1 < n && p[i + 1] == '\n')) {
                if (breakFits) {
                    std::memcpy(o, breakBytes.data(), kBreakRoom);
                    o += breakSize;
                } else {
                    o = put(put(o, lineEnd), lead);
                }
                i += c == '\r' ? 2 : 1;
            } else {
                const QByteArray& glyph = shown.bytes[static_cast<unsigned char>(c)];
                o = put(o, std::string_view(glyph.constData(), static_cast<std::size_t>(glyph.size())));
                ++i;
            }
        }
        used = static_cast<std::size_t>(o - out.data());
    }
    o = put(room(lineEnd.size()), lineEnd);
    out.resize(o - out.data());
}

}  // namespace

QByteArray FileLogLines(std::string_view entry, std::int64_t timeMs, const app::TextFileStyle& style) {
    return FileLogLines(entry, {}, timeMs, style);
}

QByteArray FileLogLines(std::string_view head, std::string_view tail, std::int64_t timeMs,
                        const app::TextFileStyle& style) {
    QByteArray out;
    AppendFileLogLines(out, head, tail, timeMs, style);
    return out;
}

void AppendFileLogLines(QByteArray& out, std::string_view head, std::string_view tail, std::int64_t timeMs,
                        const app::TextFileStyle& style) {
    const QByteArray time =
        QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    const auto kindOf = [](std::string_view& text) -> std::string_view {
        for (const std::string_view tag : logentry::kKinds) {
            if (text.substr(0, tag.size()) == tag) {
                text.remove_prefix(tag.size());
                return tag;
            }
        }
        return {};
    };
    std::string_view kind = kindOf(head);
    // The text after the kind in one piece: the tail alone where the head is
    // just the kind (a Read's bytes, never copied), else both put together.
    std::string whole;
    if (!tail.empty() && !head.empty()) {
        whole.assign(head).append(tail);
        head = whole;
        if (kind.empty()) kind = kindOf(head);  // a head that held part of a kind
    } else if (!tail.empty()) {
        head = tail;
    }
    const std::string lead = time.toStdString() + ' ' + std::string(kind);
    AppendLines(out, head, lead,
                std::string_view(style.lineEnd.constData(), static_cast<std::size_t>(style.lineEnd.size())));
}

}  // namespace orvalis::manager
