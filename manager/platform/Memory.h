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
// its text for minutes (bench_console_flood --line-soak): a log's first block,
// and every block after one that took more than a second to fill, keep small
// pages, backed as they are written. Called once at start; elsewhere than on
// glibc the log keeps its default blocks.
void UseLargePagesForTheLog();

}  // namespace orvalis::manager
