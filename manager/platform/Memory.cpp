#include "platform/Memory.h"

#include "core/TrafficLog.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace orvalis::manager {

void ReturnLargeBuffersToTheSystem() {
#if defined(__GLIBC__)
    // Setting the threshold also turns its dynamic adjustment off.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void UseLargePagesForTheLog() {
#if defined(__GLIBC__)
    SetBlockSource({[] {
                        void* block = nullptr;
                        if (::posix_memalign(&block, kBlockSize, kBlockSize) != 0) throw std::bad_alloc();
                        ::madvise(block, kBlockSize, MADV_HUGEPAGE);
                        return static_cast<char*>(block);
                    },
                    [](char* block) { std::free(block); }});
#endif
}

}  // namespace orvalis::manager
