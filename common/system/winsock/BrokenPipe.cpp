#include "system/BrokenPipe.h"

namespace orvalis::system {

// A write to a closed pipe fails with ERROR_NO_DATA; no signal to set aside.
void ReportBrokenPipes() {}

// An anonymous pipe tells that its reader has gone only to a write.
bool StandardOutputReaderGone() { return false; }

}  // namespace orvalis::system
