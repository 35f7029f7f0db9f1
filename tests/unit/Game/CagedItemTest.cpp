// Liana pieces lose a life per match and free a plain piece on the last one;
// informal pieces break only when destroyed.

#include "unit/Game/BlockerFixture.h"
#include "unit/support/LiveViews.h"

#include <gtest/gtest.h>

using namespace ItemTest;

namespace {

class CagedItemTest : public BlockerFixture {
protected:
    void SetUp() override
    {
        BlockerFixture::SetUp();
        blue = prototype<cRollingItem>("Blue");
        host->prototypes[{cBasicItem::COLOR_3, cBasicItem::LEVEL_0}] = blue;
    }
    cRollingItem* blue = nullptr;
};

TEST_F(CagedItemTest, KindThreeWithTwoLivesTakesADamageThenFreesThePiece)
{
    cCagedItem* item = lay(blocker<cCagedItem>("Liana3"), blue, cBasicItem::BLOCK_CAGED2, 1, 1, cBasicItem::PRIZE_KEY);
    // The front frame is one less than the lives: frame 1 with two lives, frame 0 after the
    // damage.
    EXPECT_EQ(item->getFront()->getAnimFrame(), 1u);
    item->setBusy(true);
    static_cast<cBasicItem*>(item)->match();
    // The score goes by kind 3 while two lives are left and by 2 on the last one. It appears at
    // the cell's centre: cells are 60 wide, so column 1 and row 1 each give 30 + 60 = 90.
    EXPECT_EQ(host->log, (std::vector<std::string>{"score " + std::to_string(unblock(3)),
                                                   scoreLine(3, unblock(3), "90,90")}));
    EXPECT_EQ(item->getLife(), 1u);
    EXPECT_EQ(item->getBlock(), cBasicItem::BLOCK_CAGED1);
    EXPECT_FALSE(item->isMatched());
    EXPECT_FALSE(item->isMatching());
    EXPECT_FALSE(item->isBusy());
    EXPECT_EQ(item->getFront()->getAnimFrame(), 0u);
    EXPECT_EQ(item->getBack()->getAnimFrame(), 0u);
    EXPECT_EQ(cell(1, 1)->getItem(), item);
    EXPECT_EQ(heard(), (std::vector<std::string>{"LianaDamage"}));

    host->log.clear();
    static_cast<cBasicItem*>(item)->match();
    // The freed piece is put into the cell before the cage is removed, and the cell must still
    // hold it afterwards, so the removal may not empty a cell that has been refilled.
    EXPECT_EQ(host->log, (std::vector<std::string>{"score " + std::to_string(unblock(2)),
                                                   scoreLine(2, unblock(2), "90,90"), "fill 1,1 3020", "remove"}));
    ASSERT_EQ(host->filled.size(), 1u);
    EXPECT_EQ(cell(1, 1)->getItem(), host->filled[0]);
    EXPECT_EQ(host->filled[0]->getPrize(), cBasicItem::PRIZE_KEY) << "the prize is handed on";
    // The earlier LianaDamage is missing here because heard() empties what it returns; a check
    // covers the sounds since the previous one.
    EXPECT_EQ(heard(), (std::vector<std::string>{"LianaDestroy"}));
}

TEST_F(CagedItemTest, KindTwoWithOneLifeIsFreedByItsFirstMatch)
{
    cCagedItem* item = lay(blocker<cCagedItem>("Liana2"), blue, cBasicItem::BLOCK_CAGED1, 0, 2);
    static_cast<cBasicItem*>(item)->match();
    EXPECT_EQ(host->log.back(), "remove");
    EXPECT_EQ(host->filled.size(), 1u);
}

TEST_F(CagedItemTest, MissingLifeIsTakenAsOneSoAMatchStillFrees)
{
    cCagedItem* proto = blocker<cCagedItem>("Lifeless");
    EXPECT_EQ(proto->getLife(), 1u);
    cCagedItem* item = lay(proto, blue, cBasicItem::BLOCK_CAGED1, 0, 0);
    static_cast<cBasicItem*>(item)->match();
    EXPECT_EQ(cell(0, 0)->getItem(), host->filled.at(0));
}

TEST_F(CagedItemTest, BombScoresWithTheMultiplierWhateverTheLife)
{
    cCagedItem* item = lay(blocker<cCagedItem>("Liana3"), blue, cBasicItem::BLOCK_CAGED2, 2, 0);
    item->setScoreMultiplier(1);
    // destroy() skips the damage step: two lives are left, yet the cage goes at once. No fill is
    // logged and the cell ends up empty, so the caged piece is lost with it. A multiplier of 1
    // doubles the score.
    item->destroy();
    const ULong score = unblock(3) * 2;
    EXPECT_EQ(host->log, (std::vector<std::string>{"score " + std::to_string(score), scoreLine(3, score, "150,30"),
                                                   "remove"}));
    EXPECT_EQ(cell(2, 0)->getItem(), nullptr);
}

TEST_F(CagedItemTest, LayersTakeTheirDepthsAndAreOwnedByEachCopy)
{
    cCagedItem* proto = blocker<cCagedItem>("Liana3");
    cCagedItem* top = lay(proto, prototype<cRollingItem>("Top"), cBasicItem::BLOCK_CAGED2, 0, 0);
    // The layers lie 3 to either side of the item's own depth: 77 + 3 = 80 for the front and 77 -
    // 3 = 74 for the back.
    EXPECT_FLOAT_EQ(top->getDeep(), 77.0f);
    EXPECT_FLOAT_EQ(top->getFront()->getDeep(), 80.0f);
    EXPECT_FLOAT_EQ(top->getBack()->getDeep(), 74.0f);

    cCagedItem* copy = top->clone();
    EXPECT_NE(copy->getFront(), top->getFront());
    EXPECT_EQ(copy->getBack()->getParent(), copy);
    EXPECT_NE(copy->getItemLeap(), top->getItemLeap());
    // With the original gone, a layer shared with the copy would be freed by now, and the checks
    // below would notice. The copy stands in no cell, so the test deletes it itself.
    delete top;
    EXPECT_TRUE(viewLivesAt(copy->getFront()));
    copy->leap();
    EXPECT_TRUE(copy->getFront()->isAnimated());
    EXPECT_TRUE(copy->getBack()->isAnimated());
    delete copy;
}

TEST_F(CagedItemTest, ClickPlaysCantMove)
{
    cCagedItem* item = lay(blocker<cCagedItem>("Liana2"), blue, cBasicItem::BLOCK_CAGED1, 0, 0);
    item->clicked();
    EXPECT_EQ(heard(), (std::vector<std::string>{"ItemCantMove"}));
}

class InformalItemTest : public BlockerFixture {};

TEST_F(InformalItemTest, BreaksOnlyOnDestroyWithoutMultiplierWhereItStood)
{
    cInformalItem* proto = blocker<cInformalItem>("Informal");
    cInformalItem* item = place(proto, 1, 0);
    item->setBlock(cBasicItem::BLOCK_BLOCKED);
    item->clicked();
    EXPECT_EQ(heard(), (std::vector<std::string>{"BreakInformal"}));
    EXPECT_EQ(cell(1, 0)->getItem(), item) << "a click does not break it";

    item->setScoreMultiplier(3);
    // The cell's centre is 90,30. Moving the item by one unit each way shows that the score
    // appears where the item stood, not at the centre.
    item->setPositionBase(Vector2(91.0f, 31.0f));
    item->destroy();
    // Here the item is removed before the score is given, the reverse of a caged item, and the
    // multiplier of 3 has no effect.
    EXPECT_EQ(host->log, (std::vector<std::string>{"remove", "score " + std::to_string(unblock(4)),
                                                   scoreLine(4, unblock(4), "91,31")}));
    EXPECT_EQ(heard(), (std::vector<std::string>{"BreakInformal"}));
}

TEST_F(InformalItemTest, ShowsItsFaceInsteadOfEyes)
{
    cInformalItem* item = place(blocker<cInformalItem>("Informal"), 0, 2);
    // Starting from a frame other than 0 makes sure that the 0 below comes from openEyes().
    item->setAnimFrame(3);
    item->openEyes();
    EXPECT_EQ(item->getAnimFrame(), 0u);
    EXPECT_FALSE(item->getEyesState());
    EXPECT_FALSE(item->hasTask());
}

} // namespace
