// The value our kit reads from a curve at a time.

#include "engine/particles/PyroCurves.h"
#include "engine/particles/PyroLibrary.h"

#include "unit/support/ProcessorTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using namespace PyroParticles;

namespace {

struct K {
    float time, value;
    unsigned kind;
};

PyroCurve curveOf(std::initializer_list<K> keys)
{
    PyroCurve c;
    for (const K& k : keys) {
        PyroKey key;
        key.time = k.time;
        key.value = k.value;
        key.kind = k.kind;
        c.keys.push_back(key);
    }
    return c;
}

} // namespace

TEST(PyroCurves, ValuesBetweenBeforeAndAfterTheKeys)
{
    const PyroCurve ramp = curveOf({{0, 0, PYRO_KEY_LINEAR}, {1, 10, PYRO_KEY_LINEAR}, {3, 30, PYRO_KEY_STEP}, {4, 0, 0}});
    struct Case {
        const PyroCurve& curve;
        float time, expected;
    };
    const PyroCurve none;
    const PyroCurve one = curveOf({{5, 7, PYRO_KEY_STEP}});
    // Keys out of order, and a key without a valid time (a damaged file), once sorted.
    PyroCurve shuffled = curveOf({{2, 20, 0}, {std::nanf(""), 99, 0}, {1, 10, 0}, {0, 0, 0}});
    sortPyroCurve(shuffled);
    const Case cases[] = {
        {none, 3, -1},
        {one, -100, 7},
        {one, 100, 7},
        {ramp, -1, 0},
        {ramp, 0, 0},
        {ramp, 0.25f, 2.5f},
        {ramp, 1, 10},
        {ramp, 2, 20},
        {ramp, 3, 30},
        {ramp, 3.99f, 30},
        {ramp, 4, 0},
        {ramp, 50, 0},
        {ramp, std::nanf(""), 0},
        {shuffled, 0.5f, 5},
        {shuffled, 1.5f, 15},
        {shuffled, 2.5f, 20},
        {shuffled, -1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.time);
        EXPECT_NEAR(evaluatePyroCurve(c.curve, c.time, -1), c.expected, 1e-5);
    }
}

TEST(PyroCurves, ALongCurveIsSearchedByHalving)
{
    // A hostile file's curve of many keys, read for every particle of every
    // frame. Searched by halving, eight times the keys cost about as much as
    // the keys once; searched one by one, eight times as much.
    const auto ramp = [](int n) {
        PyroCurve curve;
        for (int i = 0; i < n; ++i) {
            PyroKey k;
            k.time = float(i);
            k.value = float(i) * 2;
            curve.keys.push_back(k);
        }
        return curve;
    };
    const int n = 200000;
    const PyroCurve small = ramp(n / 8);
    const PyroCurve large = ramp(n);
    double sum = 0;
    // As many reads of each, spread over the whole curve.
    const auto readAll = [&sum](const PyroCurve& _curve, int _stride) {
        for (int i = 0; i < n / 8; ++i)
            sum += evaluatePyroCurve(_curve, float(i * _stride) + 0.5f, 0);
    };
    const double smallCost = TestSupport::processorSeconds([&] { readAll(small, 1); });
    const double largeCost = TestSupport::processorSeconds([&] { readAll(large, 8); });
    EXPECT_LT(largeCost, 4 * smallCost + 0.02) << smallCost << " s against " << largeCost << " s";
    EXPECT_NEAR(evaluatePyroCurve(large, 1000.5f, 0), 2001.0f, 1e-3);
    EXPECT_GT(sum, 0);
}
