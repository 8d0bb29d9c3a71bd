#pragma once
// The system's requests to end the process (SIGTERM and SIGINT; on Windows
// the console's Ctrl+C, Ctrl+Break and close events) made into a wake-up.

#include "system/Handle.h"

namespace orvalis::system {

// The handle becomes readable on each request, for the thread that watches
// it (kNoHandle when it cannot be set up). Installed once per process; later
// calls return the same handle.
Handle WatchTerminationRequests();
// Takes back the requests seen so far.
void DrainTerminationRequests();

}  // namespace orvalis::system
