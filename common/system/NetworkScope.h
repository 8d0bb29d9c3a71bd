#pragma once
// Which network this process sees: programs in two network namespaces have
// ports of their own, so a port held in one is free in the other.

#include <string>

namespace orvalis::system {

// An identifier of this process's network namespace ("4026531840"); empty
// where the system has none (Windows) or does not tell.
std::string NetworkScopeId();

}  // namespace orvalis::system
