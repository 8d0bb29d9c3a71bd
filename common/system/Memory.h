// How a process hands memory back to the system, and a pool of large blocks
// the system backs with large pages where it can.
#pragma once

#include <cstddef>

namespace orvalis::system {

// A flood through a program passes through short-lived buffers of up to
// 256 KiB (one Read's bytes, its entry), which should be used again and
// again, while blocks of 1 MiB and more should go back to the system when
// let go. By default glibc raises its mmap threshold each time a large block
// is freed, so such blocks would come from the heap, which keeps freed
// space. The threshold is fixed at 512 KiB instead (which also turns the
// adjustment off), and the heap keeps up to 4 MiB free at its top: large
// blocks are mapped and unmapped, a Read's buffers come from the heap and
// are reused without page faults (bench_console_flood: a 64 MiB flood took
// some 40% longer with every Read on fresh pages). Called once at start.
// Other C libraries (Windows' among them) have no such threshold: there it
// does nothing.
void ReturnLargeBuffersToTheSystem();

// Blocks of kPoolBlockSize bytes from memory the system backs with large
// pages where it can: a flood then takes one page fault per block instead of
// one per 4 KiB (bench_console_flood: page faults were a quarter of the time
// of a 64 MiB flood). A large page takes its whole block at the first byte
// written, which for a board that talks slowly would be up to 2 MiB beyond
// its text for minutes (bench_console_flood --line-soak): blocks taken one
// by one keep small pages, backed as they are written. While blocks are
// taken less than a second apart (a flood), a worker thread has the next two
// provided by the system with large pages before they are asked for, so that
// the system's time to provide fresh memory (in a virtual machine, up to
// 3.5 ms a MiB) falls outside the caller's thread. Blocks let go of (up to
// 64 MiB) are kept for the next ones, their pages left for the system to
// take back whenever it needs memory. A 64 MiB flood: 0.05 s instead of 0.25
// to 0.35 s on fresh memory. Only on glibc: elsewhere HasBlockPool() is
// false and the others do nothing.
inline constexpr std::size_t kPoolBlockSize = std::size_t(2) << 20;
bool HasBlockPool();
// `blocksHeld`: how many the caller holds already (none: a slow start).
char* TakePoolBlock(std::size_t blocksHeld);
void ReleasePoolBlock(char* block);

}  // namespace orvalis::system
