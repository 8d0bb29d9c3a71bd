#pragma once
// set and apply: network settings written to boards, each write built as
// OrvalisConfig's dialog builds it, broadcast on the adapter the board
// answered on, and verified by discovering the board again.

#include "orvalis/CommandContext.h"

namespace orvalis::cli {

// orvalis set MAC --SETTING VALUE...
int Set(Context& c);
// orvalis apply FILE.csv
int ApplyFile(Context& c);

}  // namespace orvalis::cli
