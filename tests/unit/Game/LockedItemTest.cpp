// The caged piece: built over a plain piece, opened once by a key, scored by a
// bomb, and pointing at the key nearest to it.

#include "unit/Game/BlockerFixture.h"

#include "Common/cPlayer.h"
#include "Common/cResizeSinusTask.h"
#include "Effects/cMaskedFlareEffect.h"
#include "Game/Board/Items/iItemRegistry.h"
#include "unit/support/LiveViews.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

using namespace ItemTest;

namespace {

class LockedItemTest : public BlockerFixture {
protected:
    void SetUp() override
    {
        BlockerFixture::SetUp();
        blue = prototype<cRollingItem>("Blue");
        lock = blocker<cLockedItem>("Lock");
        host->prototypes[{cBasicItem::COLOR_3, cBasicItem::LEVEL_0}] = blue;
    }
    cRollingItem* blue = nullptr;
    cLockedItem* lock = nullptr;
};

// A registry whose list the test fills by hand, which also fixes the order of the search. It makes
// itself the current one while it lives and leaves none behind, not the previous one, so two must
// not overlap.
class LockedListedItems : public iItemRegistry {
public:
    LockedListedItems() { iItemRegistry::current = this; }
    ~LockedListedItems() override { iItemRegistry::current = nullptr; }
    std::vector<cItem*> getLiveItems() override { return items; }
    std::vector<cItem*> items;
};

TEST_F(LockedItemTest, FactoryTakesThePieceFromTheTargetAndTheCageFromTheBlocker)
{
    EXPECT_FLOAT_EQ(lock->getUnlockDelay(), 0.5f);
    cRollingItem* top = prototype<cRollingItem>("Top");
    cLockedItem* item = lay(lock, top, cBasicItem::BLOCK_LOCKED, 1, 1);
    // The qualified call reads the base record's colour, whatever cLockedItem's own getColor()
    // would answer.
    EXPECT_EQ(item->cBasicItem::getColor(), cBasicItem::COLOR_5);
    EXPECT_EQ(item->getLevel(), cBasicItem::LEVEL_2);
    // 45 + 30 + 2 gives 77. The cage lies 4 above that at 81 and the flare one above the cage at
    // 82, so the order is piece, cage, light.
    EXPECT_FLOAT_EQ(item->getDeep(), 77.0f) << "45 + 6 x colour 5 + level 2";
    EXPECT_FLOAT_EQ(item->getCage()->getDeep(), 81.0f) << "the front offset of the blocker";
    ASSERT_NE(item->getFlare(), nullptr);
    EXPECT_FLOAT_EQ(item->getFlare()->getDeep(), 82.0f) << "the light runs over the cage";
    EXPECT_FLOAT_EQ(item->getUnlockDelay(), 0.5f);
    // Laying a piece must give it parts of its own. Sharing the template's cage or leap task would
    // make every piece laid from it move the same objects.
    ASSERT_NE(item->getCage(), lock->getCage());
    EXPECT_EQ(item->getCage()->getParent(), item);
    ASSERT_NE(item->getItemLeap(), nullptr);
    EXPECT_NE(item->getItemLeap(), lock->getItemLeap());
    EXPECT_EQ(item->getItemLeap()->getTarget(), item);

    // The base position and the position differ on purpose: the cage and the flare must end at the
    // piece's final position.
    item->setPositionBase(Vector2(10.0f, 20.0f));
    item->setPosition(Vector2(100.0f, 40.0f));
    EXPECT_EQ(item->getCage()->getPosition(), item->getPosition());
    EXPECT_EQ(item->getFlare()->getPosition(), item->getPosition());

    // A clone owns its parts: deleting the source must leave them alone.
    cLockedItem* copy = item->clone();
    EXPECT_NE(copy->getCage(), item->getCage());
    EXPECT_EQ(copy->getCage()->getParent(), copy);
    EXPECT_EQ(copy->getItemLeap()->getTarget(), copy);
    delete item;
    // Had the copy shared its cage with the source, the delete above would have destroyed it.
    EXPECT_TRUE(viewLivesAt(copy->getCage()));
    delete copy;
}

TEST_F(LockedItemTest, UnlockOpensOnceAndLeavesAFreePieceWithThePrize)
{
    cLockedItem* item = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 1, 2, cBasicItem::PRIZE_CRYSTAL);
    item->unlock();
    const ULong score = unblock(1);
    // The order matters: the score is booked and shown first, then the cell is filled with the
    // free piece, and the old one is removed last. The text stands at 90,150, the centre of cell
    // 1,2 with cells of 60.
    EXPECT_EQ(host->log, (std::vector<std::string>{"score " + std::to_string(score), scoreLine(1, score, "90,150"),
                                                   "fill 1,2 3010", "remove"}));
    ASSERT_EQ(host->filled.size(), 1u);
    cItem* freed = host->filled[0];
    EXPECT_EQ(cell(1, 2)->getItem(), freed);
    EXPECT_EQ(freed->getPrize(), cBasicItem::PRIZE_CRYSTAL);
    EXPECT_EQ(freed->getBlock(), cBasicItem::BLOCK_FREE);
    EXPECT_EQ(cItem::lastFreedItem.get(), freed);
    // The opened piece is still readable after its removal was logged, which is what allows the
    // second unlock() below to be tried on it.
    EXPECT_FALSE(item->isCageLocked());
    EXPECT_EQ(heard(), (std::vector<std::string>{"CageUnlock"}));

    host->log.clear();
    item->unlock();
    EXPECT_TRUE(host->log.empty()) << "a second unlock does nothing";
    EXPECT_EQ(cell(1, 2)->getItem(), freed);
}

TEST_F(LockedItemTest, OnlyThePieceFreedItselfCountsAsCaughtInTheMoveNotOneBornAtItsAddress)
{
    auto player = std::make_unique<cPlayer>(L"Tester");
    struct Case {
        const char* what;
        bool reborn;
        bool caught;
    };
    for (const Case& c : {Case{"the freed piece matched", false, true},
                          Case{"a piece made where the freed one was deleted", true, false}}) {
        // The player outlives the loop, so the flag from the first case must be cleared before the
        // second.
        player->setFreeCatchedWithOneMove(false);
        // One block of memory, so that the second piece surely takes the first one's address.
        void* storage = ::operator new(sizeof(cRollingItem));
        cRollingItem* piece = new (storage) cRollingItem(root);
        cItem::lastFreedItem = piece;
        if (c.reborn) {
            // Ending the object without giving back its memory lets the next one be built at the
            // same address. Comparing addresses alone would then take the new piece for the freed
            // one.
            piece->~cRollingItem();
            piece = new (storage) cRollingItem(root);
        }
        piece->match();
        EXPECT_EQ(player->isFreeCatchedWithOneMove(), c.caught) << c.what;
        // The memory came from the global operator new, so a plain delete both ends the piece and
        // returns the block.
        delete piece;
    }
}

TEST_F(LockedItemTest, BombScoresWithTheMultiplierAndAReleasedPieceIsNotUnlocked)
{
    // In both cases the factor is the multiplier plus one: 0 scores once and 2 scores three times.
    struct Case {
        Int multiplier;
        ULong factor;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 3}}) {
        SCOPED_TRACE(c.multiplier);
        host->log.clear();
        cLockedItem* item = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 0, 0);
        item->setScoreMultiplier(c.multiplier);
        item->destroy();
        const ULong score = unblock(1) * c.factor;
        // Unlike an unlock, a bomb logs no "fill": the caged piece is lost with its cage and the
        // cell stays empty.
        EXPECT_EQ(host->log, (std::vector<std::string>{"score " + std::to_string(score),
                                                       scoreLine(1, score, "30,30"), "remove"}));
        // A key arriving in the same frame finds the piece gone.
        host->log.clear();
        item->unlock();
        EXPECT_TRUE(host->log.empty());
        EXPECT_EQ(cell(0, 0)->getItem(), nullptr);
        // Frees the destroyed piece before the next pass lays another on the same cell.
        cScavenger::freeAll();
    }
}

TEST_F(LockedItemTest, ClickPlaysCantMoveAndTheNearestKeyHopsFirstOnATie)
{
    cLockedItem* item = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 1, 1);
    item->clicked();
    EXPECT_EQ(heard(), (std::vector<std::string>{"ItemCantMove"}));
    // No registry exists yet, so the search has nothing to look through and must answer null.
    EXPECT_EQ(item->getNearestKeyItem(), nullptr);

    LockedListedItems registry;
    // Measured from the caged piece at 1,1, this key is a diagonal step away, while the other two
    // are one straight step away.
    cItem* far = place(blue, 0, 0);
    cItem* right = place(blue, 2, 1);
    cItem* left = place(blue, 0, 1);
    for (cItem* key : {far, right, left})
        key->setPrize(cBasicItem::PRIZE_KEY);
    // The diagonal key comes first in the list, so distance must win over order, and order decides
    // only between the two equal ones. The caged piece lists itself too and must not be chosen.
    registry.items = {far, item, right, left};
    EXPECT_EQ(item->getNearestKeyItem(), right) << "equal distances: the first in the registry";
    registry.items = {far, item, left, right};
    EXPECT_EQ(item->getNearestKeyItem(), left);
    // With the prizes of both nearer pieces changed, only the diagonal piece still carries a key.
    right->setPrize(cBasicItem::PRIZE_CRYSTAL);
    left->setPrize(cBasicItem::PRIZE_NONE);
    EXPECT_EQ(item->getNearestKeyItem(), far);
}

TEST_F(LockedItemTest, LeapMovesPieceAndCageTogetherOnlyWithALeapTemplate)
{
    cLockedItem* item = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 1, 1);
    // The leap starts at once, with no frame needed, and both views must be animated or the piece
    // would hop out of its cage.
    item->leap();
    EXPECT_TRUE(item->isAnimated());
    EXPECT_TRUE(item->getCage()->isAnimated());

    // This blocker has no leap template, so leap() must leave both the piece and the cage at rest.
    cLockedItem* bare = lay(blocker<cLockedItem>("BareLock"), blue, cBasicItem::BLOCK_LOCKED, 2, 2);
    bare->leap();
    EXPECT_FALSE(bare->isAnimated());
    EXPECT_FALSE(bare->getCage()->isAnimated());
}

TEST_F(LockedItemTest, TryUnlockReservesThePiece)
{
    cLockedItem* item = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 1, 1);
    EXPECT_FALSE(item->isUnlocking());
    // Reserving is separate from opening: the flag rises without any call to unlock().
    item->tryUnlock();
    EXPECT_TRUE(item->isUnlocking());
}

} // namespace
