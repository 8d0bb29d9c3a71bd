/*
 * Trims blanks and control characters off field texts and cuts them into a fixed number of parts,
 * working on copies.
 */
#include "protocol/FieldText.h"

namespace orvalis::config {

std::string Trim(const std::string& text) {
    // Unsigned, so that accented letters above 127 are not taken for blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> Split(const std::string& text, char separator, int parts) {
    std::vector<std::string> result;
    std::string rest = text;
    for (int k = 1; k < parts; ++k) {
        const auto p = rest.find(separator);
        if (p == std::string::npos) {
            // The gap comes before the remainder: "10/5" in three parts gives "10", "" and "5".
            result.emplace_back();
        } else {
            result.push_back(rest.substr(0, p));
            rest.erase(0, p + 1);
        }
    }
    result.push_back(rest);
    return result;
}

}  // namespace orvalis::config
