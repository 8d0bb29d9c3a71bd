#pragma once
// A value from a file or the command line inside a message: written as show
// writes a board's text (control bytes as \n, \r, \t or \xHH, a NUL byte
// among them, so the message is never cut at one), and a long one cut, with
// its length, so that a 15 MB field does not make a 15 MB message.

#include <cstddef>
#include <string>

namespace orvalis::cli {

// Values longer than this (in bytes, once escaped) are cut.
inline constexpr std::size_t kMessageValueBytes = 80;

std::string MessageValue(const std::string& utf8);

}  // namespace orvalis::cli
