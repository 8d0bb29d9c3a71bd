#include "system/NetworkScope.h"

namespace orvalis::system {

// One network for every process of a Windows session.
std::string NetworkScopeId() { return {}; }

}  // namespace orvalis::system
