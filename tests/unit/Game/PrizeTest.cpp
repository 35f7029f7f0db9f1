// A destroyed key opens the nearest cage that is still closed and plays its sound.

#include "unit/Game/KeyFixture.h"

#include "Game/Board/Items/Prizes/cKeyPrize.h"

#include <gtest/gtest.h>

using namespace ItemTest;

namespace {

using PrizeTest = KeyFixture;

TEST_F(PrizeTest, KeysOpenTheNearestClosedCagesOneEach)
{
    cLockedItem* near = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 0, 1);
    cLockedItem* far = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 0, 2);
    lockHost->locks = {far, near};
    cKeyPrize key(root);
    key.setPosition(centre(0, 0));

    key.destroy();
    EXPECT_FALSE(near->isCageLocked());
    EXPECT_TRUE(far->isCageLocked());
    EXPECT_EQ(heard(), (std::vector<std::string>{"CageUnlock", "MatchingKey"}));

    key.destroy();
    EXPECT_FALSE(far->isCageLocked()) << "the second key takes the cage left";
    ASSERT_EQ(host->filled.size(), 2u);

    host->log.clear();
    key.destroy();
    EXPECT_TRUE(host->log.empty()) << "no cage left: nothing opens";
}

TEST_F(PrizeTest, AReservedCageIsLeftToItsKey)
{
    cLockedItem* reserved = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 1, 1);
    reserved->tryUnlock();
    lockHost->locks = {reserved};
    cKeyPrize key(root);
    key.destroy();
    EXPECT_TRUE(reserved->isCageLocked());
}

TEST_F(PrizeTest, AKeyCloneIsAKey)
{
    cKeyPrize key(root);
    cPrize* copy = key.clone();
    EXPECT_NE(dynamic_cast<cKeyPrize*>(copy), nullptr);
    delete copy;
}

} // namespace
