/*
 * Creates the one shared device state at the first ProgramState() call.
 */
#include "protocol/Tparametros.h"

namespace orvalis::config {

DeviceState& ProgramState() {
    static DeviceState state;
    return state;
}

}  // namespace orvalis::config
