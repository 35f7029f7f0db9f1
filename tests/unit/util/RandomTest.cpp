/*
 * Pins the generator to a known sequence of 15-bit numbers and checks the float helpers built on
 * it. The calls share one running state: seedRandom sets it, nextRandom advances it, and
 * randomRange and randomFloat scale the next number after an optional reseed. Each test seeds
 * first, so the order of the tests doesn't matter.
 */
#include "engine/util/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Engine;

TEST(Random, ReproducesTheClassicRunTimeSequence)
{
    seedRandom(1);
    const Int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (Int value : expected)
        EXPECT_EQ(nextRandom(), value);

    // Other seeds follow the same recurrence; values never leave 15 bits.
    seedRandom(0);
    EXPECT_EQ(nextRandom(), 38);
    EXPECT_EQ(nextRandom(), 7719);
    seedRandom(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        const Int value = nextRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kRandomMax);
    }
}

TEST(Random, RandomRangeCoversBothEndsAndNothingOutside)
{
    seedRandom(1);
    bool sawLow = false;
    bool sawHigh = false;
    // An end is hit only by a raw 0 or 32767, about one draw in 32768 each, so 200000 draws should
    // meet both several times.
    for (int i = 0; i < 200000; ++i) {
        const Float value = randomRange(2.0f, 4.0f, 0.0f);
        ASSERT_GE(value, 2.0f);
        ASSERT_LE(value, 4.0f);
        sawLow = sawLow || value == 2.0f;
        sawHigh = sawHigh || value == 4.0f;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST(Random, APositiveSeedRestartsTheSequenceFromItsWholePart)
{
    seedRandom(5);
    const Int afterFive = nextRandom();
    const Int secondAfterFive = nextRandom();

    // A range as wide as the raw numbers makes the result the raw number itself; 5.9 is cut to 5.
    EXPECT_FLOAT_EQ(randomRange(0.0f, 32767.0f, 5.0f), static_cast<Float>(afterFive));
    EXPECT_FLOAT_EQ(randomRange(0.0f, 32767.0f, 5.9f), static_cast<Float>(afterFive));
    EXPECT_FLOAT_EQ(randomFloat(5.0f), afterFive / 32767.0f);
    // The seed of the previous call keeps running when the next call has none.
    EXPECT_FLOAT_EQ(randomFloat(0.0f), secondAfterFive / 32767.0f);

    // Seeds past 2^32 keep their low 32 bits: 2^32 + 2^9 reseeds with 512.
    seedRandom(512);
    const Int afterLowBits = nextRandom();
    // 512 is the spacing of Float just above 2^32, so the sum is exact.
    EXPECT_FLOAT_EQ(randomFloat(4294967296.0f + 512.0f), afterLowBits / 32767.0f);
}

TEST(Random, OnlyAPositiveSeedReseeds)
{
    struct Case { Float seed; bool reseeds; UInt wholePart; };
    const Case cases[] = {
        {0.0f, false, 0},
        {-3.0f, false, 0},
        {std::numeric_limits<Float>::quiet_NaN(), false, 0},
        {0.5f, true, 0}, // positive but below 1: restarts from 0
        {std::numeric_limits<Float>::infinity(), true, 0},
    };
    for (const Case& c : cases) {
        // Takes the number a reseed would give, then the second number after seed 7; the call
        // under test must return one or the other.
        seedRandom(c.wholePart);
        const Int fromSeed = nextRandom();
        seedRandom(7);
        nextRandom();
        const Int running = nextRandom();

        seedRandom(7);
        nextRandom();
        const Int expected = c.reseeds ? fromSeed : running;
        EXPECT_FLOAT_EQ(randomFloat(c.seed), expected / 32767.0f) << "seed " << c.seed;
    }
}

TEST(Random, RandomFloatNeverExceedsOne)
{
    seedRandom(12345);
    Float highest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const Float value = randomFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        highest = std::fmax(highest, value);
    }
    // Reached when the raw number is 32767, since the divisor is 32767 and not 32768.
    EXPECT_EQ(highest, 1.0f);
}
