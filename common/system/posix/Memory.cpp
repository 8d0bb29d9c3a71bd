#include "system/Memory.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace orvalis::system {

void ReturnLargeBuffersToTheSystem() {
#if defined(__GLIBC__)
    // Setting the threshold also turns its dynamic adjustment off.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

#if defined(__GLIBC__)
namespace {

char* NewBlock(bool large) {
    void* block = nullptr;
    if (::posix_memalign(&block, kPoolBlockSize, kPoolBlockSize) != 0) throw std::bad_alloc();
    ::madvise(block, kPoolBlockSize, large ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return static_cast<char*>(block);
}

// Where the log's blocks come from: first the blocks a cleared log let go
// of, then those made ready ahead. While blocks are asked for less than a
// second apart (a flood), the next two are made ready by a worker thread
// while the log fills the one before: their pages written once, so that
// the system provides them there and not in the middle of a Read. A log
// that grows slowly takes its blocks as they come, and no memory waits
// ready for it.
class LogBlocks {
public:
    char* Take(std::size_t blocksHeld) {
        const auto now = std::chrono::steady_clock::now();
        char* block = nullptr;
        {
            const std::lock_guard lock(mutex_);
            if (!kept_.empty()) {
                block = kept_.back();
                kept_.pop_back();
            } else if (count_ > 0) {
                block = ready_[--count_];
            }
            // A log that filled its last block within a second is flooded:
            // the next ones are made ready for it.
            if (blocksHeld > 0 && now - lastTaken_ < kFastBlock) {
                wanted_ = true;
                if (!started_) {
                    started_ = true;
                    std::thread([this] { Run(); }).detach();
                }
                wake_.notify_one();
            }
            lastTaken_ = now;
        }
        // None ready: small pages, backed as they are written. A log that
        // fills slowly (a board that talks now and then) holds no more than
        // its text; and where the system must provide fresh memory (a virtual
        // machine: some 0.7 ms a MiB against 3.5 ms for a large page's), the
        // first blocks of a flood cost less at once.
        return block ? block : NewBlock(false);
    }

    // A block the log no longer needs: up to kKept are kept for the next
    // ones it asks for, their pages left to the system to take back
    // whenever it needs memory (and as they are until then: a log filled
    // again after a clear writes into them without a page fault).
    void Release(char* block) {
        {
            const std::lock_guard lock(mutex_);
            if (kept_.size() < kKept) {
                ::madvise(block, kPoolBlockSize, MADV_FREE);
                kept_.push_back(block);
                return;
            }
        }
        std::free(block);
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return wanted_; });
            while (count_ < kAhead) {
                lock.unlock();
                char* block = NewBlock(true);
                // Every page of 4 KiB or more, large pages at their first byte.
                for (std::size_t i = 0; i < kPoolBlockSize; i += 4096) static_cast<volatile char*>(block)[i] = 0;
                lock.lock();
                ready_[count_++] = block;
            }
            wanted_ = false;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    static constexpr std::chrono::seconds kFastBlock{1};
    static constexpr std::size_t kAhead = 2;
    static constexpr std::size_t kKept = 32;  // 64 MiB
    std::vector<char*> kept_;
    char* ready_[kAhead] = {};
    std::size_t count_ = 0;
    bool wanted_ = false;
    bool started_ = false;
    std::chrono::steady_clock::time_point lastTaken_;
};

LogBlocks& Blocks() {
    static auto* blocks = new LogBlocks;  // never destroyed: its thread waits on it to the end
    return *blocks;
}

}  // namespace
#endif

bool HasBlockPool() {
#if defined(__GLIBC__)
    return true;
#else
    return false;
#endif
}

char* TakePoolBlock(std::size_t blocksHeld) {
#if defined(__GLIBC__)
    return Blocks().Take(blocksHeld);
#else
    (void)blocksHeld;
    return nullptr;
#endif
}

void ReleasePoolBlock(char* block) {
#if defined(__GLIBC__)
    Blocks().Release(block);
#else
    (void)block;
#endif
}

}  // namespace orvalis::system
