// The CSV reader of `orvalis apply` on any bytes: it returns records or
// refuses with a UsageError, and the records, written back with the list
// export's RFC 4180 quoting, read back the same.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/BoardCsv.h"
#include "orvalis/CsvReader.h"
#include "orvalis/OptionValues.h"

using namespace orvalis;

namespace {
// Records the export writes unchanged: no field it would mark as a formula,
// not a blank line (which reading skips).
bool WrittenAsTheyAre(const cli::CsvRecord& r) {
    if (r.size() == 1 && r[0].empty()) return false;
    for (const auto& f : r)
        if (!f.empty() && std::string("=+-@\t\r").find(f.front()) != std::string::npos) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<cli::CsvRecord> records;
    try {
        records = cli::ReadCsv(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const cli::UsageError&) {
        return 0;
    }
    std::vector<cli::CsvRecord> kept;
    std::string written;
    for (const auto& r : records)
        if (WrittenAsTheyAre(r)) {
            kept.push_back(r);
            written += config::CsvLine(r);
        }
    // A first field that begins with a byte order mark loses it on reading;
    // one that begins with UTF-16's (FF FE or FE FF) makes the file UTF-16.
    if (written.compare(0, 3, "\xEF\xBB\xBF") == 0) return 0;
    if (written.compare(0, 2, "\xFF\xFE") == 0 || written.compare(0, 2, "\xFE\xFF") == 0) return 0;
    // A first line with more semicolons than commas is read as a file split
    // at semicolons (what a pt-BR spreadsheet writes), which the writer's
    // comma-separated lines are not.
    if (cli::CsvSeparator(written) != ',') return 0;
    try {
        if (cli::ReadCsv(written) != kept) std::abort();
    } catch (const cli::UsageError&) {
        std::abort();
    }
    return 0;
}
