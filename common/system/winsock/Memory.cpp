#include "system/Memory.h"

// Windows' C library has no mmap threshold and no large pages for the heap:
// the defaults stay.

namespace orvalis::system {

void ReturnLargeBuffersToTheSystem() {}

bool HasBlockPool() { return false; }

char* TakePoolBlock(std::size_t) { return nullptr; }

void ReleasePoolBlock(char*) {}

}  // namespace orvalis::system
