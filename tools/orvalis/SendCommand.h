#pragma once
// send: command lines to a board's TCP console, each followed by the board's
// answer, printed line by line with the time each began to arrive.

#include "orvalis/CommandContext.h"

namespace orvalis::cli {

// orvalis send HOST[:PORT] LINE...
int Send(Context& c);

}  // namespace orvalis::cli
