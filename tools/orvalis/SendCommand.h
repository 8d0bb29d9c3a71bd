#pragma once
// send: command lines to a board's TCP console, each followed by the board's
// answer, or a saved sequence of lines, pauses and waits; every line the
// board sends printed with the time it began to arrive.

#include "orvalis/CommandContext.h"

namespace orvalis::cli {

// orvalis send HOST[:PORT] LINE...
// orvalis send HOST[:PORT] --sequence FILE NAME: plays the sequence NAME of the
// sequences' JSON file FILE (exit 1 when a wait timed out or the connection
// failed, 2 for a bad file or name).
int Send(Context& c);

}  // namespace orvalis::cli
