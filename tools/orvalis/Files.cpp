#include "orvalis/Files.h"

namespace orvalis::cli {

std::filesystem::path FilePath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace orvalis::cli
