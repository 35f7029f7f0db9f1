// A destroyed key opens the nearest cage that is still closed and plays its sound.

#include "unit/Game/BlockerFixture.h"

#include "Game/Board/Items/Prizes/cKeyPrize.h"

#include <gtest/gtest.h>

using namespace ItemTest;

namespace {

// Finds the nearest cage still closed and not reserved, the first on a tie.
class LockHost : public RecordingHost {
public:
    cItem* getNearestLockedItem(const Vector2& _position) override
    {
        cItem* best = nullptr;
        Float bestDistance = 0.0f;
        for (cLockedItem* lock : locks) {
            if (lock->isLeaving() || lock->isUnlocking())
                continue;
            const Vector2 d = lock->getPosition() - _position;
            const Float distance = d.x * d.x + d.y * d.y;
            if (!best || distance < bestDistance) {
                best = lock;
                bestDistance = distance;
            }
        }
        return best;
    }
    std::vector<cLockedItem*> locks;
};

class PrizeTest : public BlockerFixture {
protected:
    void SetUp() override
    {
        BlockerFixture::SetUp();
        host.reset();
        lockHost = new LockHost();
        host.reset(lockHost);
        blue = prototype<cRollingItem>("Blue");
        host->prototypes[{cBasicItem::COLOR_3, cBasicItem::LEVEL_0}] = blue;
        lock = blocker<cLockedItem>("Lock");
    }
    LockHost* lockHost = nullptr;
    cRollingItem* blue = nullptr;
    cLockedItem* lock = nullptr;
};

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
