// A destroyed key opens the nearest cage that is still closed and plays its sound;
// a prize rides on its rolling piece with the frame group of the piece's look.

#include "unit/Game/KeyFixture.h"

#include "Common/cResizeSinusTask.h"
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
        // Frame 3 alone is invisible, which lets a test see that the piece's current frame decides
        // whether the prize is shown.
        for (int f = 0; f < 8; ++f)
            groups += "<Frame Offset=\"" + std::to_string(f) + ",0\" Visible=\"" + (f == 3 ? "0" : "1") + "\"/>";
        groups += "</Group1><Group2>";
        for (int f = 0; f < 4; ++f)
            groups += "<Frame Offset=\"0,-10\"/>";
        putData("game/board/items/prize.xml", "<?xml version=\"1.0\"?>\n" + groups + "</Group2></Prize>\n");
        // There is a Face and a Horizontal element but no vertical one, so asking for the vertical
        // look has nothing to apply.
        putData("game/board/items/looks.xml",
                "<?xml version=\"1.0\"?>\n<Prize size=\"24,24\" Offset=\"3,4\" Enable=\"1\" Visible=\"1\">"
                "<Face size=\"30,30\"/><Horizontal size=\"20,10\"/>"
                "<ItemLeap Amplitude=\"0.1\" Level=\"1\" Tetta=\"4\" Time=\"0.25\"/></Prize>\n");
    }
    template <class T = cPrize>
    T* loaded(const char* _path)
    {
        T* prize = new T(root);
        prize->loadXML(resources->getXML(_path));
        return prize;
    }
};

// Counts the pulses it runs.
class PulsingPrize : public cPrize {
public:
    using cPrize::cPrize;
    size_t pulses() const { return animations.size(); }
};

TEST_F(PrizeTest, KeysOpenTheNearestClosedCagesOneEach)
{
    cLockedItem* near = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 0, 1);
    cLockedItem* far = lay(lock, blue, cBasicItem::BLOCK_LOCKED, 0, 2);
    // The farther cage comes first in the list, so taking the first closed cage instead of the
    // nearest would fail the test.
    lockHost->locks = {far, near};
    cKeyPrize key(root);
    key.setPosition(centre(0, 0));

    key.destroy();
    EXPECT_FALSE(near->isCageLocked());
    EXPECT_TRUE(far->isCageLocked());
    EXPECT_EQ(heard(), (std::vector<std::string>{"CageUnlock", "MatchingKey"}));

    // Destroying the same object again acts as a second key, because destroy looks for a closed
    // cage afresh on each call.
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
    // tryUnlock reserves the cage without opening it: it still counts as locked, yet another key
    // has to pass it over.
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
    // 2.5 across outweighs 1 down, so the piece rolls sideways. One of the eight frames spans 2π /
    // 8 = 0.785 units, so 2.5 units give frame 3, and the 3.5 reached by the next move give frame
    // 4.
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
    // A frame now spans 2π / 6 = 1.047 units, and the 2 units of this move give frame 1. The unit
    // moved down during the sideways roll does not count; with it, 3 units would give frame 2.
    EXPECT_EQ(prize->getEffectFrame(), 1u);
    EXPECT_EQ(prize->getPosition(), piece->getPosition() + Vector2(0.0f, 1.0f));

    piece->makeFace();
    EXPECT_EQ(prize->getGroup(), 2u);
    EXPECT_EQ(prize->getPosition(), piece->getPosition() + Vector2(0.0f, -10.0f));
}

TEST_F(PrizeTest, TheFileGivesTheLooksOffsetAndPulseThatCopiesOwn)
{
    cPrize* full = loaded("game/board/items/looks.xml");
    EXPECT_EQ(full->getOffset(), Vector2(3.0f, 4.0f));
    EXPECT_NE(full->getRenderType() & 8u, 0u) << "drawn inside the board's mask";

    full->makeFace();
    EXPECT_EQ(full->getSize(), Vector2(30.0f, 30.0f));
    // If makeFace returned early because the face is already showing, the size would stay at the 5
    // by 5 set here.
    full->setSize(Vector2(5.0f, 5.0f));
    full->makeFace();
    EXPECT_EQ(full->getSize(), Vector2(30.0f, 30.0f)) << "the look is applied even when it shows already";
    full->makeHorizontal();
    EXPECT_EQ(full->getSize(), Vector2(20.0f, 10.0f));
    full->makeVertical();
    EXPECT_EQ(full->getSize(), Vector2(20.0f, 10.0f)) << "no vertical look in the file: the picture stays";

    cPrize* copy = full->clone();
    ASSERT_NE(copy->getLeapTask(), nullptr);
    EXPECT_NE(copy->getLeapTask(), full->getLeapTask());
    EXPECT_EQ(copy->getLeapTask()->getTarget(), copy);
    EXPECT_EQ(copy->getOffset(), Vector2(3.0f, 4.0f));
    // The source goes before the copy leaps, so a pulse shared with it or aimed at it would not
    // survive.
    delete full;
    copy->leap();
    EXPECT_TRUE(copy->isAnimated()) << "the copy's pulse outlives its source";

    // prize.xml has no ItemLeap element, so there is no pulse to copy and leap does nothing.
    cPrize* bare = loaded("game/board/items/prize.xml")->clone();
    EXPECT_EQ(bare->getLeapTask(), nullptr);
    bare->leap();
    EXPECT_FALSE(bare->isAnimated());
}

TEST_F(PrizeTest, TwoLeapsInOneFrameMakeOnePulse)
{
    PulsingPrize* prize = loaded<PulsingPrize>("game/board/items/looks.xml");
    prize->leap();
    prize->leap();
    EXPECT_EQ(prize->pulses(), 1u);
    // 30 frames of 1/60 s make 0.5 s, twice the Time of 0.25 in looks.xml, so the pulse is over.
    frames(30, 1.0f / 60.0f);
    EXPECT_EQ(prize->pulses(), 0u) << "the pulse ends";
    EXPECT_EQ(prize->getSize(), Vector2(24.0f, 24.0f)) << "at the size it had";
    // A finished pulse must not block the next one: a further leap adds nothing only while a pulse
    // is running.
    prize->leap();
    EXPECT_EQ(prize->pulses(), 1u);
}

} // namespace
