// The pool of large blocks: distinct blocks aligned to their size, every
// byte kept, those let go of handed out again; a flood (blocks taken less
// than a second apart) comes from the worker's ready ones just the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "system/Memory.h"

namespace orvalis::system {
namespace {

TEST(BlockPool, DistinctAlignedBlocksKeepTheirBytesAndComeBack) {
    ReturnLargeBuffersToTheSystem();
    if (!HasBlockPool()) GTEST_SKIP() << "no pool on this C library";
    std::vector<char*> blocks;
    for (std::size_t held = 0; held < 6; ++held) {  // taken at once: a flood after the first
        char* block = TakePoolBlock(held);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kPoolBlockSize, 0u);
        for (std::size_t i = 0; i < kPoolBlockSize; i += 512)
            block[i] = static_cast<char>('a' + (held + i / 4096) % 26);
        blocks.push_back(block);
    }
    EXPECT_EQ(std::set<char*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (std::size_t i = 0; i < kPoolBlockSize; i += 512)
            ASSERT_EQ(blocks[b][i], static_cast<char>('a' + (b + i / 4096) % 26)) << "block " << b << ", byte " << i;
    const std::set<char*> released(blocks.begin(), blocks.end());
    for (char* block : blocks) ReleasePoolBlock(block);
    char* again = TakePoolBlock(0);
    EXPECT_TRUE(released.count(again)) << "a block let go of is handed out again";
    ReleasePoolBlock(again);
}

}  // namespace
}  // namespace orvalis::system
