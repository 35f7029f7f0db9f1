// The bomb's blast: which pieces it shakes, how hard and when, and how long the
// blast itself stays on the board.

#include "unit/Game/ItemFixture.h"

#include "Game/Board/Effects/cBombEffect.h"
#include "Game/Board/Items/iItemRegistry.h"

#include <gtest/gtest.h>

using namespace ItemTest;

namespace {

// One call of shake as it was received, kept by value so a test can read it once the blast has
// been started.
struct sShake {
    Vector2 offset;
    Float time;
    Float delay;
};

// A piece that notes the shakes it is given.
class ShakeProbe : public cItem {
public:
    using cItem::cItem;
    // Recording replaces the shake itself: cItem's own version is not called, so a probe stays
    // exactly where the test put it and every distance keeps its round number.
    void shake(const Vector2& _offset, const Float& _time, const Float& _delay) override
    {
        shakes.push_back({_offset, _time, _delay});
    }
    std::vector<sShake> shakes;
};

// Stands in for the board: while it lives it is the current registry, and the blast finds its
// pieces through getLiveItems. It holds plain pointers and frees none of them.
class ListedItems : public iItemRegistry {
public:
    ListedItems() { iItemRegistry::current = this; }
    ~ListedItems() override { iItemRegistry::current = nullptr; }
    std::vector<cItem*> getLiveItems() override { return items; }
    std::vector<cItem*> items;
};

class BombEffectTest : public ItemFixture {
protected:
    // The text is added in the constructor because gtest runs it before SetUp. Each node name is
    // an id for blast(), and an attribute left out, such as WaveSpeed in BombEffect, leaves its
    // default in force.
    BombEffectTest()
    {
        document += "<BombEffect><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/></BombEffect>\n"
                    "<SoftBomb MinOffset=\"2\" Length=\"0\"><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/>"
                    "</SoftBomb>\n"
                    "<StillWave WaveSpeed=\"0\"/>\n<BackWave WaveSpeed=\"-5\"/>\n"
                    "<NanWave WaveSpeed=\"nan\"/>\n<CrawlWave WaveSpeed=\"99\"/>\n"
                    "<SlowestWave WaveSpeed=\"100\"/>\n";
    }
    // A piece at the distance to the right of the blast's centre (0, 0).
    ShakeProbe* at(Float _distance)
    {
        ShakeProbe* probe = new ShakeProbe(root);
        probe->setPosition(Vector2(_distance, 0));
        pieces.items.push_back(probe);
        return probe;
    }
    cBombEffect* blast(const char* _id)
    {
        cBombEffect* effect = registry->createEffect<cBombEffect>(_id);
        EXPECT_NE(effect, nullptr) << _id;
        // The place is set before the start, since startEffect hands out the shakes at once,
        // measured from the effect's position. Pieces must therefore be added with at() before
        // blast() is called.
        effect->setParent(root);
        effect->setPosition(Vector2(0, 0));
        effect->startEffect();
        return effect;
    }
    // Compares addresses without reading through the pointer, so it can be asked about an effect
    // that has already been freed.
    bool alive(const cBombEffect* _effect) const
    {
        for (cView* child : root->getChildren())
            if (child == _effect)
                return true;
        return false;
    }
    ListedItems pieces;
};

// The push is 1000000 over the squared distance: 100 at 100 units, 1 at 1000. The delay is 0.2 s
// plus the distance at 2000 units a second: 100 / 2000 + 0.2 = 0.25 and 1000 / 2000 + 0.2 = 0.7.
TEST_F(BombEffectTest, PiecesArePushedByTheChargeOverTheSquaredDistanceAfterTheWave)
{
    ShakeProbe* centre = at(0);
    ShakeProbe* near = at(100);
    ShakeProbe* far = at(1000);
    cBombEffect* effect = blast("BombEffect");
    EXPECT_FLOAT_EQ(effect->getDefferTimeDeliver(), 250000.0f);

    EXPECT_TRUE(centre->shakes.empty()) << "no direction to push a piece at the centre";
    ASSERT_EQ(near->shakes.size(), 1u);
    EXPECT_NEAR(near->shakes[0].offset.x, 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(near->shakes[0].offset.y, 0.0f);
    EXPECT_FLOAT_EQ(near->shakes[0].time, 0.4f);
    EXPECT_FLOAT_EQ(near->shakes[0].delay, 0.25f);
    ASSERT_EQ(far->shakes.size(), 1u);
    EXPECT_NEAR(far->shakes[0].offset.x, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(far->shakes[0].delay, 0.7f);
}

// With MinOffset 2 the push of 100 on the near piece passes, while the push of 1 on the far one is
// dropped altogether rather than given as a weak shake.
TEST_F(BombEffectTest, AMinimumOffsetLeavesWeakPushesOut)
{
    ShakeProbe* near = at(100);
    ShakeProbe* far = at(1000);
    blast("SoftBomb");
    ASSERT_EQ(near->shakes.size(), 1u);
    EXPECT_FLOAT_EQ(near->shakes[0].time, 0.0f) << "a shake of no length, which the piece ends at once";
    EXPECT_TRUE(far->shakes.empty());
}

TEST_F(BombEffectTest, AWaveTooSlowToArriveKeepsTheDefaultSpeed)
{
    // A document from the user folder: a wave of no speed would hold the board
    // for ever, one past the bound for minutes.
    ShakeProbe* far = at(1000);
    // The values cover zero, a negative, NaN, which compares false with any number, and 99, just
    // under the lowest speed taken, 100. Each must give the delay of the default speed.
    for (const char* id : {"StillWave", "BackWave", "NanWave", "CrawlWave"}) {
        SCOPED_TRACE(id);
        far->shakes.clear();
        blast(id);
        ASSERT_EQ(far->shakes.size(), 1u);
        EXPECT_FLOAT_EQ(far->shakes[0].delay, 0.7f);
    }
    far->shakes.clear();
    blast("SlowestWave");
    ASSERT_EQ(far->shakes.size(), 1u);
    // At 100 units a second the wave needs 1000 / 100 = 10 s, plus the same 0.2 s.
    EXPECT_FLOAT_EQ(far->shakes[0].delay, 10.2f) << "the slowest wave taken";
}

TEST_F(BombEffectTest, TheBlastGoesWhenItsParticlesEnd)
{
    cBombEffect* effect = blast("BombEffect");  // an empty board
    ASSERT_NE(effect->getPyro(), nullptr);
    EXPECT_TRUE(effect->getPyro()->isStarted()) << "only the particles play";
    EXPECT_EQ(kitEffect(*effect->getPyro()).clears, 1) << "a run starts from no particles";
    // Two frames reach 0.4 s, short of the particles' live time of 0.5 s; the third reaches 0.6 s
    // and the blast is gone.
    frames(2, 0.2f);
    EXPECT_TRUE(alive(effect));
    frame(0.2f);
    EXPECT_FALSE(alive(effect));
}

TEST_F(BombEffectTest, WithParticlesOffTheBlastGoesAfterItsLastShake)
{
    // The switch goes off and the registry is emptied before the effect is made, so the blast has
    // no particles to wait for and must time itself by its shakes.
    cPyroEffect::particlesOn() = false;
    registry->freeAll();
    at(100);  // shakes from 0.25 s to 0.65 s
    cBombEffect* effect = blast("BombEffect");
    // Three frames reach 0.6 s, before the shake ends at 0.25 + 0.4 = 0.65 s; the fourth reaches
    // 0.8 s.
    frames(3, 0.2f);
    EXPECT_TRUE(alive(effect));
    frame(0.2f);
    EXPECT_FALSE(alive(effect));
}

} // namespace
