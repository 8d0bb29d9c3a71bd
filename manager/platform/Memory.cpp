#include "platform/Memory.h"

#include "core/TrafficLog.h"

#include <chrono>
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace orvalis::manager {

namespace {
// A log that filled its last block faster than this gets large pages.
constexpr std::chrono::seconds kFastBlock{1};
}  // namespace

void ReturnLargeBuffersToTheSystem() {
#if defined(__GLIBC__)
    // Setting the threshold also turns its dynamic adjustment off.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void UseLargePagesForTheLog() {
#if defined(__GLIBC__)
    SetBlockSource({[](std::size_t blocksHeld) {
                        // When the block before this one was taken.
                        static auto before = std::chrono::steady_clock::now() - kFastBlock;
                        const auto now = std::chrono::steady_clock::now();
                        const bool fast = blocksHeld > 0 && now - before < kFastBlock;
                        before = now;
                        void* block = nullptr;
                        if (::posix_memalign(&block, kBlockSize, kBlockSize) != 0) throw std::bad_alloc();
                        ::madvise(block, kBlockSize, fast ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
                        return static_cast<char*>(block);
                    },
                    [](char* block) { std::free(block); }});
#endif
}

}  // namespace orvalis::manager
