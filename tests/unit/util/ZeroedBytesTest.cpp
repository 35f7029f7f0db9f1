#include "engine/util/ZeroedBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using Engine::Byte;
using Engine::ZeroedBytes;

// Every block starts as zeros, small or large, also where it takes the memory
// a block of the same size had just written and given back.
TEST(ZeroedBytes, EveryBlockStartsAsZerosWhateverTheMemoryHeldBefore)
{
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(64 * 1024 - 1), size_t(64 * 1024),
                        size_t(1536 * 1024)}) {
        for (int round = 0; round < 3; ++round) {
            ZeroedBytes block(size);
            ASSERT_NE(block.data(), nullptr) << size;
            EXPECT_EQ(block.size(), size);
            EXPECT_TRUE(std::all_of(block.data(), block.data() + size, [](Byte b) { return b == 0; }))
                << size << " bytes, round " << round;
            std::memset(block.data(), 0xA5, size);
        }
    }
}
