#pragma once
// What the system hands out for a socket or a pipe: a file descriptor on
// POSIX, a SOCKET on Windows, both held in one integer type.

#include <cstdint>

namespace orvalis::system {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

}  // namespace orvalis::system
