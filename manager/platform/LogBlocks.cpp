/*
 * Plugs the system's block pool into the log as its source of storage blocks.
 */
#include "platform/LogBlocks.h"

#include "core/TrafficLog.h"
#include "system/Memory.h"

namespace orvalis::manager {

void UseLargePagesForTheLog() {
    // Neither pool call passes a size, so the two must agree.
    static_assert(kBlockSize == system::kPoolBlockSize);
    if (!system::HasBlockPool()) return;
    SetBlockSource({[](std::size_t blocksHeld) { return system::TakePoolBlock(blocksHeld); },
                    [](char* block) { system::ReleasePoolBlock(block); }});
}

}  // namespace orvalis::manager
