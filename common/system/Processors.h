#pragma once
// How many processors this process may run on: those the system lets it use
// now (its affinity), not all the machine has.

namespace orvalis::system {

// At least 1.
int ProcessorsAvailable();

}  // namespace orvalis::system
