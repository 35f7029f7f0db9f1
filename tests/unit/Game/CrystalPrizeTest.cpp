// The crystal a piece carries: its flight to the next waiting socket of the
// progress bar, the count lowered at launch and the crystal taken on arrival,
// its sparkle restarts while the piece rests on its first frame, and its depths.

#include "unit/Game/HudFixture.h"

#include "Effects/cMoveZoomEffect.h"
#include "Game/Board/Items/Prizes/cCrystalPrize.h"

#include <gtest/gtest.h>

using namespace HudTest;

namespace {

// Destroys crystal prizes beside a progress bar and follows what happens frame by frame. SetUp()
// fills the cLevelLinks hooks with lambdas that capture nothing and reach the running test through
// the static `current`; the take hook counts the crystal and also opens it on the bar, so the
// bar's index moves on. A test makes sockets wait with putCrystal(), destroys a clone from
// piece(), steps time with frame(), and then looks at flight() and `taken`. TearDown() clears the
// hooks before the base fixture goes, so that no hook can reach a bar that is gone.
class CrystalPrizeTest : public HudFixture {
protected:
    CrystalPrizeTest()
    {
        // This is done in the constructor because a derived fixture edits the text further in its
        // own constructor, and all of that has to happen before SetUp() runs. FlyCrystal has to
        // stay the last element: the derived fixture erases from it to the end of the string.
        document += "<CrystalFlareEffect pyro_file=\"fx/spark.pyro\" LiveTime=\"1\"/>\n"
                    "<CrystalSparkleEffect pyro_file=\"fx/spark.pyro\" LiveTime=\"1\"/>\n"
                    "<FlyCrystal size=\"32,32\" MiddleSize=\"56,56\" MoveTime=\"0.5\"/>\n";
        layout = "<ProgressBar>\n"
                 "  <Progress position=\"100,300\" size=\"20,400\" Visible=\"1\" Enable=\"1\"/>\n"
                 "  <SocketProto position=\"140,0\" size=\"16,16\" Visible=\"1\" Enable=\"1\"/>\n"
                 "</ProgressBar>\n";
    }
    void putMoreData() override
    {
        // FlareEffectDelta is the flare's restart interval in seconds; the sparkle has no setting
        // here and restarts every 2.5 s.
        HudFixture::putMoreData();
        // Four frames over a second, so that a frame can be picked; frame 0 adds 1 to the depth.
        putData("game/board/items/prizes/prize1.xml",
                "<Prize FlareEffectDelta=\"1.5\" size=\"30,30\" frames_count=\"4\" anim_columns=\"4\" anim_length=\"1\">"
                "<Group0><Frame DeepOffset=\"1\"/><Frame/><Frame/><Frame/></Group0></Prize>");
    }
    void SetUp() override
    {
        HudFixture::SetUp();
        bar = build<cProgressBar>("ProgressBar");
        bar->setMaxProgress(900);
        bar->pullAllCrystals();
        current = this;
        cLevelLinks::getLevelProgressBar = [] { return current->bar; };
        cLevelLinks::takeCrystal = [] {
            ++current->taken;
            current->bar->openCrystall();
        };
        proto = new cCrystalPrize(screen);
        proto->loadXML(resources->getXML("game/board/items/prizes/prize1.xml"));
        // The prototype is only there to be cloned; piece() shows its clones itself.
        proto->hide();
    }
    void TearDown() override
    {
        cLevelLinks::getLevelProgressBar = nullptr;
        cLevelLinks::takeCrystal = nullptr;
        current = nullptr;
        HudFixture::TearDown();
    }
    // A shown clone at a board point, as the board gives one to a piece.
    cCrystalPrize* piece(const Vector2& _at)
    {
        cCrystalPrize* prize = proto->clone();
        prize->show();
        prize->enable();
        prize->setPosition(_at);
        return prize;
    }
    cMoveZoomEffect* flight() const
    {
        // The registry's own FlyCrystal prototype is a child of the same root view and has to be
        // left out, or a flight would seem to be under way all the time. Null means that nothing
        // is flying.
        cMoveZoomEffect* found = nullptr;
        for (cView* child : registry->getRootView()->getChildren())
            if (auto* fly = dynamic_cast<cMoveZoomEffect*>(child))
                if (child != registry->getPrototype("FlyCrystal"))
                    found = fly;
        return found;
    }

    static inline CrystalPrizeTest* current = nullptr;
    cProgressBar* bar = nullptr;
    cCrystalPrize* proto = nullptr;
    int taken = 0;
};

// Two sockets are put in place and one is written off, which leaves one for two crystals. The
// first crystal lowers the count to 0 as it launches, so the second finds nothing even though the
// first has not arrived yet.
TEST_F(CrystalPrizeTest, OneWaitingSocketGetsOneCrystalTakenOnArrival)
{
    bar->putCrystal(300);
    bar->putCrystal(600);
    bar->decCrystalsToTake();  // one socket already has its crystal on the way
    // Read before the launch, so that the flight is compared with the socket that was next at that
    // moment.
    const Vector2 socket = bar->getPositionOfNextCrystal();
    cCrystalPrize* first = piece(Vector2(400, 200));
    cCrystalPrize* second = piece(Vector2(460, 200));

    first->destroy();
    EXPECT_EQ(bar->getCrystalsToTake(), 0u) << "lowered at launch";
    second->destroy();
    cMoveZoomEffect* fly = flight();
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->getPosition(), Vector2(400, 200));
    EXPECT_EQ(fly->getTarget(), socket);
    EXPECT_EQ(taken, 0);

    frame(0.25f);
    EXPECT_EQ(taken, 0) << "still flying";
    // Half a second, give or take the last step's rounding.
    frames(2, 0.25f);
    // 0.75 s have passed by now, safely beyond the MoveTime of 0.5, and the arrival must have
    // called the hook exactly once.
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(bar->getNextCrystalIndex(), 1u);
    EXPECT_EQ(flight(), nullptr) << "the flying picture goes after its frame";
    frames(4, 0.25f);
    EXPECT_EQ(taken, 1) << "the second crystal found nothing waiting";
}

// A data set whose effects have no flying crystal.
class CrystalWithoutFlightTest : public CrystalPrizeTest {
protected:
    // Erases from the element to the end of the string; the base constructor has already run, so
    // the element is there to be found.
    CrystalWithoutFlightTest() { document.erase(document.find("<FlyCrystal")); }
};

TEST_F(CrystalPrizeTest, WithEffectsOffTheCrystalIsTakenInTheSameFrame)
{
    bar->putCrystal(300);
    cCrystalPrize* prize = piece(Vector2(400, 200));
    // The registry is off only around destroy(). No flight can be made then, so the crystal has to
    // be taken inside that call, without any frame.
    registry->setEnabled(false);
    prize->destroy();
    registry->setEnabled(true);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(bar->getCrystalsToTake(), 0u);
    EXPECT_EQ(flight(), nullptr);
}

TEST_F(CrystalWithoutFlightTest, TheCrystalIsTakenAtOnce)
{
    bar->putCrystal(300);
    piece(Vector2(400, 200))->destroy();
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(bar->getCrystalsToTake(), 0u);
}

// The two refusals are tried in turn: first a bar with no socket waiting, then a waiting socket
// but no bar to ask.
TEST_F(CrystalPrizeTest, NoWaitingSocketOrNoBarGivesNothing)
{
    cCrystalPrize* prize = piece(Vector2(400, 200));
    prize->destroy();
    cLevelLinks::getLevelProgressBar = nullptr;
    bar->putCrystal(300);
    prize->destroy();
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(flight(), nullptr);
}

TEST_F(CrystalPrizeTest, TheFlareRestartsEachIntervalOnlyOnTheFirstFrame)
{
    cCrystalPrize* prize = piece(Vector2(400, 200));
    cPyroEffect* flare = prize->getFlareEffect();
    cPyroEffect* sparkle = prize->getSparkleEffect();
    ASSERT_NE(flare, nullptr);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_FALSE(flare->isVisible()) << "a clone's effects wait for their first restart";
    EXPECT_FALSE(sparkle->isVisible());
    // Cloning must give the copy effects of its own and leave the prototype's with the prototype.
    EXPECT_EQ(proto->getFlareEffect()->getParent(), proto);

    std::vector<int> flareFrames;
    std::vector<int> sparkleFrames;
    // A restart shows as a rise in the number of times the effect was cleared, so the loop
    // compares it with the number seen a frame earlier.
    const auto restarts = [](cPyroEffect* _effect) { return kitEffect(*_effect).clears; };
    int flareSeen = 0;
    int sparkleSeen = 0;
    // Quarter seconds: 1.5 s is six frames, 2.5 s ten.
    for (int n = 1; n <= 30; ++n) {
        if (n == 17)
            prize->setAnimFrame(1);  // rolling from 4.25 s on: 4.5 s is due but not on frame 0
        if (n == 20)
            prize->setAnimFrame(0);
        frame(0.25f);
        if (restarts(flare) != flareSeen)
            flareFrames.push_back(n);
        if (restarts(sparkle) != sparkleSeen)
            sparkleFrames.push_back(n);
        flareSeen = restarts(flare);
        sparkleSeen = restarts(sparkle);
    }
    // The flare is due at frame 18 but the prize is off its first frame from 17 to 19, so it
    // restarts at 20, as soon as frame 0 is back. The next one comes at 26, not 24: the interval
    // runs from the actual restart. The sparkle is due at 10, 20 and 30 and loses nothing.
    EXPECT_EQ(flareFrames, (std::vector<int>{6, 12, 20, 26}));
    EXPECT_EQ(sparkleFrames, (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(flare->isVisible());
}

TEST_F(CrystalPrizeTest, TheEffectsSitAboveThePrize)
{
    cCrystalPrize* prize = piece(Vector2(400, 200));
    prize->setDeep(10);
    // Frame 0 adds its offset to the 10 that was set, which makes 11. The flare lies 2 above that
    // and the sparkle 3.
    EXPECT_FLOAT_EQ(prize->getDeep(), 11.0f);
    EXPECT_FLOAT_EQ(prize->getFlareEffect()->getDeep(), 13.0f);
    EXPECT_FLOAT_EQ(prize->getSparkleEffect()->getDeep(), 14.0f);
    EXPECT_EQ(prize->getFlareEffect()->getPosition(), Vector2(400, 200));
}

} // namespace
