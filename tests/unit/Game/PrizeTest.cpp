// A destroyed key opens the nearest cage that is still closed and plays its sound;
// a prize rides on its rolling piece with the frame group of the piece's look.

#include "unit/Game/KeyFixture.h"

#include "Game/Board/Items/Prizes/cKeyPrize.h"

#include <gtest/gtest.h>

using namespace ItemTest;

namespace {

class PrizeTest : public KeyFixture {
protected:
    void putMoreData() override
    {
        KeyFixture::putMoreData();
        // Offsets that tell the groups and frames apart: x = frame in the horizontal
        // roll, y = frame in the vertical one, y = -10 on the face.
        std::string groups = "<Prize size=\"24,24\"><Group0>";
        for (int f = 0; f < 6; ++f)
            groups += "<Frame Offset=\"0," + std::to_string(f) + "\"/>";
        groups += "</Group0><Group1>";
        for (int f = 0; f < 8; ++f)
            groups += "<Frame Offset=\"" + std::to_string(f) + ",0\" Visible=\"" + (f == 3 ? "0" : "1") + "\"/>";
        groups += "</Group1><Group2>";
        for (int f = 0; f < 4; ++f)
            groups += "<Frame Offset=\"0,-10\"/>";
        putData("game/board/items/prize.xml", "<?xml version=\"1.0\"?>\n" + groups + "</Group2></Prize>\n");
    }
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

TEST_F(PrizeTest, ThePrizeFollowsItsRollingPieceFrameByFrameInTheGroupOfItsLook)
{
    cRollingItem* piece = place(prototype<cRollingItem>("Rolling"), 1, 1);
    cKeyPrize* prize = new cKeyPrize(piece);
    prize->loadXML(resources->getXML("game/board/items/prize.xml"));
    piece->setPrizeView(prize);
    prize->setPosition(piece->getPosition());
    const auto moveBy = [piece](Float _dx, Float _dy) { piece->setPosition(piece->getPosition() + Vector2(_dx, _dy)); };

    // Strips of 2π units: eight frames across, six down.
    moveBy(2.5f, 1.0f);
    EXPECT_EQ(prize->getGroup(), 1u) << "rolling sideways";
    EXPECT_EQ(prize->getEffectFrame(), piece->getAnimFrame());
    EXPECT_EQ(piece->getAnimFrame(), 3u);
    EXPECT_FALSE(prize->isVisible()) << "frame 3 is on the far side";
    moveBy(1.0f, 0.0f);
    EXPECT_EQ(prize->getEffectFrame(), 4u);
    EXPECT_TRUE(prize->isVisible());
    EXPECT_EQ(prize->getPosition(), piece->getPosition() + Vector2(4.0f, 0.0f));

    moveBy(0.5f, 2.0f);
    EXPECT_EQ(prize->getGroup(), 0u) << "rolling down";
    EXPECT_EQ(prize->getEffectFrame(), 1u);
    EXPECT_EQ(prize->getPosition(), piece->getPosition() + Vector2(0.0f, 1.0f));

    piece->makeFace();
    EXPECT_EQ(prize->getGroup(), 2u);
    EXPECT_EQ(prize->getPosition(), piece->getPosition() + Vector2(0.0f, -10.0f));
}

} // namespace
