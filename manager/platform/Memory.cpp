#include "platform/Memory.h"

#include <malloc.h>

namespace orvalis::manager {

void ReturnLargeBuffersToTheSystem() {
    // Setting the threshold also turns its dynamic adjustment off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace orvalis::manager
