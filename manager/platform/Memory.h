// How the console's process hands memory back to the system.
#pragma once

namespace orvalis::manager {

// A flood of received data passes through large short-lived buffers (the
// bytes read, their decoded text). By default glibc raises its mmap threshold
// each time such a buffer is freed, so later ones come from the heap, which
// then keeps the freed space: a 64 MiB flood peaked at 299 MiB that way and
// at 235 MiB with the threshold fixed at 128 KiB. Called once at start. Other
// C libraries (Windows' among them) have no such threshold: there it does
// nothing.
void ReturnLargeBuffersToTheSystem();

} // namespace orvalis::manager
