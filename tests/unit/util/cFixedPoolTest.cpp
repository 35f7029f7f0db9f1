#include "engine/util/PoolAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Engine;

TEST(FixedPool, ChunksAreDistinctAlignedAndReusedAcrossBlocks)
{
    cFixedPool& pool = cFixedPool::forSize(40);
    EXPECT_EQ(&pool, &cFixedPool::forSize(48));
    // More than one block's worth, so the pool grows and later empties.
    std::vector<void*> taken;
    std::set<void*> distinct;
    for (int i = 0; i < 5000; ++i) {
        taken.push_back(pool.take());
        distinct.insert(taken.back());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(taken.back()) % 16, 0u);
    }
    EXPECT_EQ(distinct.size(), taken.size());
    void* last = taken.back();
    pool.giveBack(last);
    EXPECT_EQ(pool.take(), last);
    for (void* chunk : taken)
        pool.giveBack(chunk);
    // Emptied: the pool starts over in the block it kept, and stays usable.
    for (int i = 0; i < 3000; ++i)
        taken[i] = pool.take();
    std::set<void*> again(taken.begin(), taken.begin() + 3000);
    EXPECT_EQ(again.size(), 3000u);
    for (int i = 0; i < 3000; ++i)
        pool.giveBack(taken[i]);
}

TEST(FixedPool, MapsOnThePoolCopySwapAndMoveLikeOthers)
{
    using Map = std::map<std::string, std::string, std::less<std::string>,
                         PoolAllocator<std::pair<const std::string, std::string>>>;
    Map a;
    for (int i = 0; i < 2000; ++i)
        a[std::to_string(i)] = std::string(40, char('a' + i % 26));
    Map b = a;
    Map c;
    c.swap(b);
    Map d = std::move(c);
    EXPECT_EQ(d, a);
    a.clear();
    EXPECT_EQ(d.size(), 2000u);
    EXPECT_EQ(d["1999"], std::string(40, char('a' + 1999 % 26)));
    // Arrays (a vector's storage) come from the heap, single objects from the pool.
    std::vector<int, PoolAllocator<int>> numbers(100, 7);
    EXPECT_EQ(numbers[99], 7);
}
