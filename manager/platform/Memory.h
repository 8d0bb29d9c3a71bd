// How the console's process hands memory back to the system.
#pragma once

namespace orvalis::manager {

// The traffic log keeps its bytes in blocks of 1 MiB, which should go back to
// the system when the log is cleared; a flood passes through short-lived
// buffers of up to 256 KiB (one Read's bytes, its entry), which should be
// used again and again. By default glibc raises its mmap threshold each time
// a large block is freed, so the log's blocks would come from the heap, which
// keeps freed space. The threshold is fixed at 512 KiB instead (which also
// turns the adjustment off), and the heap keeps up to 4 MiB free at its top:
// the log's blocks are mapped and unmapped, a Read's buffers come from the
// heap and are reused without page faults (bench_console_flood: a 64 MiB
// flood took some 40% longer with every Read on fresh pages). Called once
// at start.
// Other C libraries (Windows' among them) have no such threshold: there
// it does nothing.
void ReturnLargeBuffersToTheSystem();

// The traffic log's storage blocks from memory the system backs with large
// pages where it can: a flood then takes one page fault per block instead of
// one per 4 KiB (bench_console_flood: page faults were a quarter of the time
// of a 64 MiB flood). A large page takes its whole block at the first byte
// written, which for a board that talks slowly would be up to 2 MiB beyond
// its text for minutes (bench_console_flood --line-soak): blocks made at the
// log's request keep small pages, backed as they are written. While a log
// fills its blocks less than a second apart (a flood), a worker thread has
// the next two provided by the system with large pages before the log needs
// them, so that the system's time to provide fresh memory (in a virtual
// machine, up to 3.5 ms a MiB) falls outside the window's thread. Blocks a
// cleared log lets go of (up to 64 MiB) are kept for the next ones, their
// pages left for the system to take back whenever it needs memory. A 64 MiB
// flood: 0.05 s instead of 0.25 to 0.35 s on fresh memory. Called once at
// start; elsewhere than on glibc the log keeps its default blocks.
void UseLargePagesForTheLog();

}  // namespace orvalis::manager
