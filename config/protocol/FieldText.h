#pragma once
// The split and trim rules the codec applies to the record's texts before
// converting them (text/IntegerText.h).

#include <string>
#include <vector>

namespace orvalis::config {

// Removes every leading and trailing character with a code from 0 to 32.
std::string Trim(const std::string& text);

// Splits into exactly n parts at the first n-1 separators; missing parts are
// empty and the rest of the text, extra separators included, is the last part.
std::vector<std::string> Split(const std::string& text, char separator, int parts);

}  // namespace orvalis::config
