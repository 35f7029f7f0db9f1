// The particle burst of a matched piece: copies from the registry run their
// particle child once and go after its end; a burst that could never end
// (particles off, no live time) goes at once.

#include "unit/Effects/EffectFixture.h"

#include "Game/Board/Effects/cSimpleMatchEffect.h"

#include "engine/Ui/cPyroEffect.h"
#include "unit/support/LiveViews.h"

#include <gtest/gtest.h>

using namespace EffectTest;

namespace {

// Makes bursts from two registered prototypes that differ in their live time, starts them and
// checks when they disappear. One test steps frames through the delay and the live time; the other
// runs no frame at all, so a burst that is gone there must have ended itself during its start.
// Ended bursts are looked up by address only.
class SimpleMatchEffect : public EffectFixture {
protected:
    SimpleMatchEffect()
    {
        document = "<Burst><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/></Burst>\n"
                   "<Endless><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0\"/></Endless>\n";
    }
    void TearDown() override
    {
        // The switch is shared by all particle effects, so it is put back for whichever test runs
        // next.
        cPyroEffect::particlesOn() = true;
        cScavenger::freeAll();
        EffectFixture::TearDown();
    }
    cSimpleMatchEffect* started(const char* _id, Float _delay)
    {
        cSimpleMatchEffect* burst = made<cSimpleMatchEffect>(_id);
        // An ASSERT cannot be used in a function that returns a value, so the callers check for
        // null themselves.
        EXPECT_NE(burst, nullptr) << _id;
        if (!burst)
            return nullptr;
        burst->enable();
        burst->setStartDelay(_delay);
        burst->setPosition(Vector2(30, 90));
        burst->startEffect();
        return burst;
    }
};

} // namespace

TEST_F(SimpleMatchEffect, RunsItsParticlesAfterTheDelayAndGoesWhenTheyEnd)
{
    cSimpleMatchEffect* burst = started("Burst", 0.25f);
    ASSERT_NE(burst, nullptr);
    cPyroEffect* pyro = burst->getPyro();
    ASSERT_NE(pyro, nullptr);
    EXPECT_EQ(pyro->getParent(), burst);
    EXPECT_EQ(pyro->getPosition(), Vector2(30, 90)) << "the particles stand where the burst stands";
    // The copy must own its particle child, or playing it would disturb the prototype.
    EXPECT_NE(pyro, static_cast<cSimpleMatchEffect*>(registry->getPrototype("Burst"))->getPyro());
    EXPECT_TRUE(pyro->isStarted());

    frame(0.25f);  // the start delay
    frame(0.25f);
    // The particles have now played 0.45 s of their 0.5 s; the next frame takes them to 0.55 s.
    frame(0.2f);
    EXPECT_TRUE(viewLivesAt(burst)) << "still playing";
    frame(0.1f);
    EXPECT_FALSE(viewLivesAt(burst)) << "gone after the frame its particles ended in";
    EXPECT_TRUE(registry->getPrototype("Burst")) << "the prototype stays";
}

TEST_F(SimpleMatchEffect, ABurstThatCouldNeverEndGoesAtOnce)
{
    cSimpleMatchEffect* endless = started("Endless", 0.0f);
    ASSERT_NE(endless, nullptr);
    cScavenger::freeAll();
    EXPECT_FALSE(viewLivesAt(endless)) << "no live time";

    cPyroEffect::particlesOn() = false;
    // Empties the registry after the switch is off, so that the next burst does not come from a
    // prototype made with particles on.
    registry->freeAll();
    cSimpleMatchEffect* dark = started("Burst", 0.25f);
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->getPyro()->getParticleEffect(), nullptr);
    cScavenger::freeAll();
    EXPECT_FALSE(viewLivesAt(dark)) << "no particles to show";
}
