// How the console's process hands memory back to the system.
#pragma once

namespace orvalis::manager {

// The traffic log's storage blocks from the system's pool of large blocks
// (system/Memory.h) where there is one; elsewhere the log keeps its default
// blocks. Called once at start.
void UseLargePagesForTheLog();

}  // namespace orvalis::manager
