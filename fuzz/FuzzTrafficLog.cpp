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

// Deals out the fuzzer's bytes from the front, each one once, so the same input replays the same
// run of operations.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Byte() {
        // Past the end every read gives 0, so an operation cut short by the input still completes
        // before the main loop stops.
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    std::string Bytes() {
        // Mostly line-break material, so that breaks, CR LF pairs and lone CRs meet.
        static const char alphabet[] = {'a', 'b', '\r', '\n', '\0', '\x81', '\xE3', ' '};
        std::string out(Byte() % 12, ' ');
        for (char& c : out) {
            // A byte from 0x80 up is kept as it is; a lower one picks from the eight characters,
            // so 0x0A gives 10 % 8 = 2, a CR, and 0x0B an LF.
            const std::uint8_t b = Byte();
            c = b & 0x80 ? static_cast<char>(b) : alphabet[b % sizeof alphabet];
        }
        return out;
    }
};

void Check(bool ok) {
    // Ends the run in every build, where an assert would vanish under NDEBUG.
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    TrafficLog log;
    orvalis::testsupport::LogModel model;
    while (in.size > 0) {
        const std::uint8_t op = in.Byte() % 8;
        // Both positions are read for every operation, used or not. The braces fix the order of
        // the two reads, which keeps a run repeatable. A position may lie past the text, and b may
        // come before a.
        const LogPos a{in.Byte() % 8u, in.Byte() % 16u};
        const LogPos b{in.Byte() % 8u, in.Byte() % 16u};
        switch (op) {
        case 0:
        case 1:
        case 2: {
            const std::string e = in.Bytes();
            log.Append(e);
            model.Append(e);
            break;
        }
        case 3: {
            const std::string e = in.Bytes();
            // Measured before the insertion, because model.Insert changes the text that offsets
            // count in; the returned end is measured after it.
            const std::size_t offset = model.Offset(a);
            const LogPos end = log.Insert(a, e);
            model.Insert(a, e);
            Check(model.Offset(end) == offset + e.size());
            break;
        }
        case 4:
        case 5:
            log.Erase(a, b);
            model.Erase(a, b);
            break;
        case 6:
            log.Clear();
            model.Clear();
            break;
        case 7:
            Check(log.CanUndoClear() == model.canUndo);
            // The undo runs even when CanUndoClear is false, so log and model must also agree when
            // there is nothing to undo.
            log.UndoClear();
            model.UndoClear();
            break;
        }
        Check(log.Text() == model.text);
        Check(log.LineCount() == model.LineCount());
        Check(log.Empty() == model.text.empty());
        Check(log.Entries() == model.entries);
        std::uint64_t bytes = 0;
        for (const std::string& e : model.entries) bytes += e.size();
        Check(log.BytesLogged() == bytes);
        // Compares the log with itself: the length it reports for a line must match the line it
        // returns.
        for (std::size_t i = 0; i < log.LineCount(); ++i) Check(log.LineAt(i).size() == log.LineLength(i));
    }
    return 0;
}
