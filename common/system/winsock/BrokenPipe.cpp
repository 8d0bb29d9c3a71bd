#include "system/BrokenPipe.h"

namespace orvalis::system {

// A write to a closed pipe fails with ERROR_NO_DATA; no signal to set aside.
void ReportBrokenPipes() {}

}  // namespace orvalis::system
