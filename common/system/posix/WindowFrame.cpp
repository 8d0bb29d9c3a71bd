/*
 * Reports no native frame margins and leaves the caller's value untouched.
 */
#include "system/WindowFrame.h"

namespace orvalis::system {

bool NativeFrameMargins(std::uintptr_t, FrameMargins&) { return false; }

}  // namespace orvalis::system
