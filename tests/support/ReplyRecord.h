#pragma once
// The boards' 65-byte parameter record, as the tests, the benchmarks and the
// fuzz targets build it: the magic at offset 0 ("KT-XL", a discovery reply,
// unless told otherwise), the given bytes at their offsets, and every other
// byte taken from a base record (all zeros unless one is given). Header only
// and free of GoogleTest, so a benchmark or a fuzz target can include it.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::testsupport {

inline constexpr std::size_t kRecordSize = 65;
inline constexpr std::string_view kReplyRecordMagic = "KT-XL";

// Bytes (each 0..255) at an offset of the record.
struct RecordBytes {
    std::size_t offset;
    std::vector<int> values;
};

inline std::string ReplyRecord(std::initializer_list<RecordBytes> fields = {},
                               std::string_view magic = kReplyRecordMagic,
                               std::string base = std::string(kRecordSize, '\0')) {
    base.resize(kRecordSize, '\0');
    base.replace(0, magic.size(), magic);
    for (const RecordBytes& f : fields)
        for (std::size_t k = 0; k < f.values.size(); ++k) base.at(f.offset + k) = static_cast<char>(f.values[k]);
    return base;
}

}  // namespace orvalis::testsupport
