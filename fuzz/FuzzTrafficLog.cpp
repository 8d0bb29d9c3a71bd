// The traffic log against its string model on a random run of appends,
// operator insertions and deletions, clears and undos: after every step both
// hold the same text, lines and entries.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/support/LogModel.h"
#include "core/TrafficLog.h"

using namespace orvalis::manager;

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    std::string bytes() {
        // Mostly line-break material, so that breaks, CR LF pairs and lone CRs meet.
        static const char alphabet[] = {'a', 'b', '\r', '\n', '\0', '\x81', '\xE3', ' '};
        std::string out(byte() % 12, ' ');
        for (char& c : out) {
            const std::uint8_t b = byte();
            c = b & 0x80 ? static_cast<char>(b) : alphabet[b % sizeof alphabet];
        }
        return out;
    }
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    TrafficLog log;
    orvalis::testsupport::LogModel model;
    while (in.size > 0) {
        const std::uint8_t op = in.byte() % 8;
        const LogPos a{in.byte() % 8u, in.byte() % 16u};
        const LogPos b{in.byte() % 8u, in.byte() % 16u};
        switch (op) {
        case 0: case 1: case 2: {
            const std::string e = in.bytes();
            log.append(e);
            model.append(e);
            break;
        }
        case 3: {
            const std::string e = in.bytes();
            const std::size_t offset = model.offset(a);
            const LogPos end = log.insert(a, e);
            model.insert(a, e);
            check(model.offset(end) == offset + e.size());
            break;
        }
        case 4: case 5:
            log.erase(a, b);
            model.erase(a, b);
            break;
        case 6:
            log.clear();
            model.clear();
            break;
        case 7:
            check(log.canUndoClear() == model.canUndo);
            log.undoClear();
            model.undoClear();
            break;
        }
        check(log.text() == model.text);
        check(log.lineCount() == model.lineCount());
        check(log.empty() == model.text.empty());
        check(log.entries() == model.entries);
        std::uint64_t bytes = 0;
        for (const std::string& e : model.entries) bytes += e.size();
        check(log.bytesLogged() == bytes);
        for (std::size_t i = 0; i < log.lineCount(); ++i) check(log.line(i).size() == log.lineLength(i));
    }
    return 0;
}
