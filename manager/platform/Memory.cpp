#include "platform/Memory.h"

#include "core/TrafficLog.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace orvalis::manager {

void ReturnLargeBuffersToTheSystem() {
    // Setting the threshold also turns its dynamic adjustment off.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
}

void UseLargePagesForTheLog() {
    setBlockSource({[] {
                        void* block = nullptr;
                        if (::posix_memalign(&block, kBlockSize, kBlockSize) != 0) throw std::bad_alloc();
                        ::madvise(block, kBlockSize, MADV_HUGEPAGE);
                        return static_cast<char*>(block);
                    },
                    [](char* block) { std::free(block); }});
}

} // namespace orvalis::manager
