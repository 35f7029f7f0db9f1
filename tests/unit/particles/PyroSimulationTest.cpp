// Our particle kit's simulation: how many particles an emitter bears, where they
// go, when they die, the bound on their number and the reproducible randomness.

#include "engine/particles/PyroCurves.h"
#include "engine/particles/cPyroParticleLibrary.h"
#include "engine/util/Random.h"
#include "unit/particles/PyroKitFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Engine;
using namespace PyroParticles;
using namespace PyroTest;

namespace {

class PyroSimulation : public ::testing::Test {
protected:
    cPyroParticleLibrary library;
    // Held here because make returns just the effect. Each further make or direct load replaces
    // it.
    std::unique_ptr<iParticleFile> file;

    std::unique_ptr<cPyroEmitterInstance> make(const std::string& layerLines, const std::string& emitterLines = "")
    {
        file = loadDescribed(library, "emitter e\n" + emitterLines + "\nlayer l\n" + layerLines);
        return instanceOf(*file, "e");
    }
    // Takes content directly, for curve values a test sets by hand. It needs at least one emitter.
    std::unique_ptr<cPyroEmitterInstance> make(const PyroLibrary& content)
    {
        file = loadLibrary(library, content);
        return instanceOf(*file, content.emitters[0].name.c_str());
    }

    // A fixed seed before each test keeps its random numbers independent of the tests run before
    // it.
    void SetUp() override { seedRandom(1); }
};

// Compares bit for bit, without a tolerance. The sizes go first so that memcmp stays inside both
// lists; padding added to the struct would be compared as well.
bool sameParticles(const std::vector<sPyroParticle>& a, const std::vector<sPyroParticle>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(sPyroParticle)) == 0;
}

} // namespace

TEST_F(PyroSimulation, EmissionFollowsTheRatesOverTheEffectClock)
{
    struct Case {
        const char* layer;
        const char* emitter;
        int steps;
        UInt expected;
    };
    // A rate is read at the end of each step. For "0:0 1:20" the ten steps of 0.1 s bear 0.2 + 0.4
    // + … + 2.0 = 11 particles; for the stepped emitter rate the six steps ending at 0.5 … 1.0
    // bear one each.
    const Case cases[] = {
        {"particles 10", "", 10, 10},
        // 0.3 particles a step: the fractions are carried.
        {"particles 3", "", 10, 3},
        {"particles 10", "rate 2", 10, 20},
        {"particles 10", "rate 0", 10, 0},
        {"particles 10", "rate 0:0:step 0.5:1", 10, 6},
        // 100 per second from t = 0.5: steps ending at 0.5 … 1.0 emit 10 each.
        {"particles 0:0:step 0.5:100", "", 10, 60},
        {"particles 0:0 1:20", "", 10, 11},
        {"particles -5", "", 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " / " + c.emitter);
        // A life of 100 s outlasts the run, so the count is the number born.
        auto effect = make(std::string(c.layer) + "\nlife 100", c.emitter);
        EffectClock clock;
        clock.run(*effect, c.steps, 0.1f);
        EXPECT_EQ(effect->getParticleCount(), c.expected);
    }
}

TEST_F(PyroSimulation, ParticlesDieAfterTheirLife)
{
    auto effect = make("particles 10\nlife 0.35");
    EffectClock clock;
    for (int i = 0; i < 20; ++i) {
        clock.run(*effect, 1, 0.1f);
        // Born over the last 0.35 s at 10 a second.
        EXPECT_LE(effect->getParticleCount(), 4u);
        // A particle whose time is up must be gone after the same step, not linger until the next.
        for (const sPyroParticle& p : effect->getParticles(0))
            EXPECT_LT(p.age, p.life);
    }
    EXPECT_GE(effect->getParticleCount(), 3u);
    // Four steps without emission take 0.4 s, longer than the life of 0.35 s, so even the youngest
    // is gone.
    clock.run(*effect, 4, 0.1f, 0.0f, 0.0f, false);
    EXPECT_EQ(effect->getParticleCount(), 0u);
}

TEST_F(PyroSimulation, ParticlesMoveBySpeedDirectionGravityAndSpin)
{
    // A direction of 90 degrees adds to y. In the fourth case the speed at t = 0.1 is 90, so 270
    // degrees leads from y = 20 to -70. In the last one the spin acts for four steps: 4 * 0.1 * 90
    // = 36.
    struct Case {
        const char* lines;
        Float x, y, angle;
    };
    // One particle born at (10, 20) at the end of the first step, then moved for one second.
    const Case cases[] = {
        {"speed 100\ndirection 0", 110, 20, 0},
        {"speed 100\ndirection 90", 10, 120, 0},
        {"speed 100\ndirection 180", -90, 20, 0},
        // The speed is read at birth, t = 0.1.
        {"speed 0:100 1:0\ndirection 270", 10, -70, 0},
        {"spin 90", 10, 20, 90},
        // Over the particle's age: 90 until 0.09 of its 5 s life, moved at ages 0.1 … 0.4.
        {"spin 0:90:step 0.09:0", 10, 20, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto effect = make(std::string("particles 10\nlife 5\n") + c.lines);
        EffectClock clock;
        // 10 a second over 0.1 s gives exactly one particle.
        clock.run(*effect, 1, 0.1f, 10.0f, 20.0f);
        ASSERT_EQ(effect->getParticleCount(), 1u);
        // The effect is now at (0, 0) and emits nothing. The particle must go on from where it was
        // born and not follow the effect.
        clock.run(*effect, 10, 0.1f, 0.0f, 0.0f, false);
        const sPyroParticle& p = effect->getParticles(0)[0];
        EXPECT_NEAR(p.x, c.x, 1e-3);
        EXPECT_NEAR(p.y, c.y, 1e-3);
        EXPECT_NEAR(p.angle, c.angle, 1e-3);
    }

    // Gravity pulls downwards: about g t² / 2 after t seconds.
    auto falling = make("particles 10\nlife 5\ngravity 50");
    EffectClock clock;
    clock.run(*falling, 1, 0.1f);
    clock.run(*falling, 10, 0.1f, 0.0f, 0.0f, false);
    const sPyroParticle& p = falling->getParticles(0)[0];
    EXPECT_NEAR(p.x, 0.0f, 1e-4);
    // The exact fall is 50 / 2 = 25. Raising the speed before each move gives 0.5 * (1 + … + 10) =
    // 27.5, inside the limits; moving first would give 22.5.
    EXPECT_GT(p.y, 25.0f);
    EXPECT_LT(p.y, 30.0f);
}

TEST_F(PyroSimulation, SpreadAndSpawnRadiusStayWithinTheirBounds)
{
    auto effect = make("particles 2000\nlife 5\nspeed 50\ndirection 90\nspread 60\nradius 20");
    EffectClock clock;
    clock.run(*effect, 1, 0.1f, 300.0f, 200.0f);
    ASSERT_EQ(effect->getParticleCount(), 200u);
    // Started beyond what atan2 can return, -180 to 180 degrees, so the first particle replaces
    // both.
    Float lowest = 360, highest = -360, farthest = 0;
    for (const sPyroParticle& p : effect->getParticles(0)) {
        const Float degrees = std::atan2(p.vy, p.vx) * 57.29578f;
        lowest = std::min(lowest, degrees);
        highest = std::max(highest, degrees);
        // Where it was born: its position less its flight so far.
        const Float bx = p.x - p.vx * p.age - 300.0f;
        // Going back along a straight line works because this effect has no gravity.
        const Float by = p.y - p.vy * p.age - 200.0f;
        farthest = std::max(farthest, std::sqrt(bx * bx + by * by));
        EXPECT_NEAR(std::hypot(p.vx, p.vy), 50.0f, 1e-3);
    }
    // A spread of 60 is the whole fan, 30 degrees to each side of 90.
    EXPECT_GE(lowest, 60.0f - 1e-3f);
    EXPECT_LE(highest, 120.0f + 1e-3f);
    // The limits above would also hold if all 200 flew straight. These checks demand that the fan,
    // and below the radius, are really filled.
    EXPECT_LT(lowest, 70.0f);
    EXPECT_GT(highest, 110.0f);
    EXPECT_LE(farthest, 20.0f + 1e-3f);
    EXPECT_GT(farthest, 15.0f);
}

TEST_F(PyroSimulation, TheParticleCountOfAnInstanceIsBounded)
{
    // Two layers together stay under the bound.
    file = loadDescribed(library, "emitter e\nlayer a\nparticles 100000\nlife 100\nlayer b\nparticles 100000\nlife 100");
    auto both = instanceOf(*file, "e");
    EffectClock clock;
    clock.run(*both, 3, 0.1f);
    EXPECT_EQ(both->getParticleCount(), cPyroEmitterInstance::kMaxParticles);
    // Layer a emits first and fills the bound by itself, which leaves no room for layer b.
    EXPECT_EQ(both->getParticles(0).size(), cPyroEmitterInstance::kMaxParticles);

    // What did not fit is dropped, not owed: after clearing, a short step bears nothing.
    auto effect = make("particles 2000\nlife 100");
    clock.run(*effect, 1, 1.0f);
    EXPECT_EQ(effect->getParticleCount(), cPyroEmitterInstance::kMaxParticles);
    effect->clearParticles();
    EXPECT_EQ(effect->getParticleCount(), 0u);
    // 2000 * 0.0001 = 0.2 of a particle, too little for a birth. Any particle here would come from
    // a remainder kept from the full step.
    clock.run(*effect, 1, 0.0001f);
    EXPECT_EQ(effect->getParticleCount(), 0u);
}

TEST_F(PyroSimulation, UnusableCurveValuesBearNothingAndBreakNothing)
{
    struct Case {
        int curve;
        Float value;
    };
    const Case cases[] = {
        {PYRO_LAYER_PARTICLES_PER_SECOND, std::nanf("")},
        {PYRO_LAYER_PARTICLES_PER_SECOND, INFINITY},
        {PYRO_LAYER_PARTICLES_PER_SECOND, 1e30f},
        {PYRO_LAYER_LIFE, std::nanf("")},
        {PYRO_LAYER_LIFE, -1.0f},
        {PYRO_LAYER_LIFE, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "curve " << c.curve << " = " << c.value);
        // Unchanged, this effect would bear 5 particles in the 0.5 s, so a count of 0 comes from
        // the replaced value.
        PyroLibrary content = describedLibrary("emitter e\nlayer l\nparticles 10\nlife 100");
        content.emitters[0].layers[0].curves[std::size_t(c.curve)].keys[0].value = c.value;
        auto effect = make(content);
        EffectClock clock;
        clock.run(*effect, 5, 0.1f);
        EXPECT_LE(effect->getParticleCount(), cPyroEmitterInstance::kMaxParticles);
        // An infinite or huge rate may fill the effect up to the bound. A rate that is not a
        // number, or a life that is not above zero, must bear nothing.
        if (c.curve == PYRO_LAYER_LIFE || std::isnan(c.value)) {
            EXPECT_EQ(effect->getParticleCount(), 0u);
        }
    }
}

TEST_F(PyroSimulation, ASeededRunRepeatsAndAnotherSeedDiffers)
{
    const std::string lines = "particles 50\nlife 2\nspeed 30\nspread 360\nradius 10\nspin 0:0 1:90";
    // Seeds before the effect is made, so random numbers drawn while making it repeat too. The
    // particles are returned as a copy that outlives the effect.
    auto run = [&](UInt seed) {
        seedRandom(seed);
        auto effect = make(lines);
        EffectClock clock;
        clock.run(*effect, 30, 1.0f / 30.0f, 400.0f, 300.0f);
        return effect->getParticles(0);
    };
    const std::vector<sPyroParticle> first = run(7);
    // Two empty lists would compare equal, so the run must have borne something: 50 a second for
    // one second, with none old enough to die.
    EXPECT_GT(first.size(), 40u);
    EXPECT_TRUE(sameParticles(first, run(7)));
    EXPECT_FALSE(sameParticles(first, run(8)));
}

TEST_F(PyroSimulation, NothingIsEmittedOrMovedWithoutAForwardStep)
{
    auto effect = make("particles 100\nlife 10\nspeed 10");
    effect->emit(0.1f, 0.1f, 0, 0, 0, false);
    EXPECT_EQ(effect->getParticleCount(), 0u);
    // Not a number fails every comparison, so a plain test for step <= 0 would let it through.
    for (Float step : {0.0f, -0.1f, std::nanf("")})
        effect->emit(0.1f, step, 0, 0, 0, true);
    EXPECT_EQ(effect->getParticleCount(), 0u);
    effect->emit(0.1f, 0.1f, 0, 0, 0, true);
    ASSERT_EQ(effect->getParticleCount(), 10u);
    // A copy, since a reference would change along with the effect and always match.
    const std::vector<sPyroParticle> before = effect->getParticles(0);
    for (Float step : {0.0f, -1.0f, std::nanf("")})
        effect->move(0.2f, step);
    EXPECT_TRUE(sameParticles(before, effect->getParticles(0)));
}
