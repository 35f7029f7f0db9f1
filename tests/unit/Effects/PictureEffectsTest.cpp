// The dynamic pictures of the registry: the move-zoom flight with its swell and
// shrink, and the combo highlight's fades in and out.

#include "unit/Effects/EffectFixture.h"

#include "Effects/cComboHighlightEffect.h"
#include "Effects/cMoveZoomEffect.h"

#include <cmath>

using namespace EffectTest;

namespace {

// Lives at namespace scope because the callback is a plain function with no state of its own. It
// therefore outlasts a test and has to be put back to 0 before each flight.
int arrivals = 0;
void arrived(cMoveZoomEffect::cDynamicPicture*) { ++arrivals; }

class MoveZoom : public EffectFixture {
protected:
    MoveZoom()
    {
        // Timed gives the duration and lets the speed follow from the distance. Sped gives neither
        // time nor speed and so flies at the default speed. Flat has equal base and middle sizes,
        // and Still a speed of 0.
        document = "<Timed size=\"10,10\" MiddleSize=\"40,50\" MoveTime=\"0.8\" Enable=\"1\"/>\n"
                   "<Sped size=\"10,10\" MiddleSize=\"40,50\" Enable=\"1\"/>\n"
                   "<Flat size=\"10,10\" BaseSize=\"20,20\" MiddleSize=\"20,20\" Enable=\"1\"/>\n"
                   "<Still size=\"10,10\" MiddleSize=\"40,50\" MoveSpeed=\"0\" Enable=\"1\"/>\n";
        arrivals = 0;
    }
    // Frames of `_dt` until the flight has arrived; the time it took.
    Float flight(cMoveZoomEffect& _effect, Float _dt, Vector2* _largest = nullptr)
    {
        Float time = 0;
        // The loop ends on the first arrival, so a count left over from an earlier flight would
        // return 0 at once. The cap of 1000 frames ends the wait for a flight that never arrives.
        for (int i = 0; i < 1000 && arrivals == 0; ++i) {
            frame(_dt);
            time += _dt;
            // Only the width decides which sample is the largest; the height is taken from that
            // same frame.
            if (_largest && _effect.getSize().x > _largest->x)
                *_largest = _effect.getSize();
        }
        return time;
    }
};

} // namespace

TEST_F(MoveZoom, AFlightSwellsToTheMiddleSizeInItsFirstHalfAndShrinksBackInTheSecond)
{
    cMoveZoomEffect* effect = made<cMoveZoomEffect>("Timed");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getBaseSize(), Vector2(10, 10)) << "the loaded size";
    // The position has to be set before the start, because the speed is worked out from the
    // distance: from y 100 to y 500 is 400, and 400 / 0.8 s = 500.
    effect->setPosition({100, 100});
    effect->startEffect({100, 500}, arrived);
    EXPECT_FLOAT_EQ(effect->getMoveSpeed(), 500);
    // The size grows by (30, 40), a way of length 50, and has half of the 0.8 s for it: 50 / 0.4 =
    // 125 per second.
    EXPECT_FLOAT_EQ(effect->getZoomSpeed(), 50 / 0.4f);
    Vector2 largest;
    const Float time = flight(*effect, 0.01f, &largest);
    // The tolerance is one and a half frames, since summed float steps may bring the arrival one
    // frame late.
    EXPECT_NEAR(time, 0.8f, 0.015f);
    EXPECT_EQ(effect->getPosition(), Vector2(100, 500));
    // The peak falls at 0.4 s, on the 40th frame of 0.01, so sampling once a frame still catches
    // the full middle size.
    EXPECT_NEAR(largest.x, 40, 1e-3);
    EXPECT_NEAR(largest.y, 50, 1e-3);
    // A further 0.25 s after the arrival would show a shrink that runs past the base size, or a
    // second callback.
    for (int i = 0; i < 5; ++i)
        frame(0.05f);
    EXPECT_EQ(effect->getSize(), Vector2(10, 10)) << "the shrink stops at the base size";
    EXPECT_FALSE(effect->isResizing());
    EXPECT_EQ(arrivals, 1);
}

TEST_F(MoveZoom, TheFlightTimeFollowsTheSpeedAndDegenerateFlightsDoWhatTheyCan)
{
    const struct {
        const char* id;
        Vector2 target;
        Float time;       // to arrival; < 0: never
        bool swells;
    } cases[] = {
        {"Sped", {350, 0}, 0.5f, true},
        {"Flat", {350, 0}, 0.5f, false}, // nothing to zoom: only the move
        {"Sped", {0, 0}, 0.01f, false},  // no way to go: arrives on the next frame
        {"Still", {350, 0}, -1, false},  // no speed: nothing starts
    };
    for (const auto& c : cases) {
        // Each case needs its own count from 0; otherwise flight() would return without running a
        // frame.
        arrivals = 0;
        cMoveZoomEffect* effect = made<cMoveZoomEffect>(c.id);
        ASSERT_NE(effect, nullptr);
        effect->startEffect(c.target, arrived);
        // Read before any frame has run, so it shows what startEffect itself set going.
        EXPECT_EQ(effect->isResizing(), c.swells) << c.id;
        if (c.time < 0) {
            EXPECT_FALSE(effect->isBusy()) << c.id;
            // One second is twice as long as the moving cases need, so a flight that had started
            // after all would have arrived.
            frame(1.0f);
            EXPECT_EQ(arrivals, 0) << c.id;
        } else {
            // No position is set here, so the flight starts from the origin: 350 in 0.5 s is a
            // default speed of 700 per second.
            EXPECT_NEAR(flight(*effect, 0.01f), c.time, 0.015f) << c.id;
            EXPECT_EQ(effect->getPosition(), c.target) << c.id;
        }
        discard(effect);
    }
}

namespace {

class Highlight : public EffectFixture {
protected:
    Highlight()
    {
        document = "<TouchItem0 size=\"10,10\" ShowTime=\"0.5\" HideTime=\"2\" Enable=\"1\"/>\n"
                   "<Instant size=\"10,10\" ShowTime=\"0\" HideTime=\"-1\" Enable=\"1\"/>\n";
    }
    // Returns null when the registry makes no such effect, so callers assert the result before
    // using it.
    cComboHighlightEffect* shown(const char* _id)
    {
        cComboHighlightEffect* effect = registry->createEffect<cComboHighlightEffect>(_id);
        if (effect)
            effect->show();
        return effect;
    }
    // The number of frames of `_dt` until the effect is hidden (at most `_limit`).
    int framesUntilHidden(cComboHighlightEffect& _effect, Float _dt, int _limit = 1000)
    {
        int count = 0;
        // Visibility is tested before each frame: an effect already hidden gives 0, and a result
        // equal to the limit means it was still visible.
        while (count < _limit && _effect.isVisible()) {
            frame(_dt);
            ++count;
        }
        return count;
    }
};

} // namespace

TEST_F(Highlight, ThePrototypeIsHiddenAtOnceAndAShowFadesInOverTheShowTime)
{
    cView* prototype = nullptr;
    cComboHighlightEffect* effect = shown("TouchItem0");
    ASSERT_NE(effect, nullptr);
    // Fetched after the copy has been made and shown, so the checks also prove that showing the
    // copy left the prototype alone.
    prototype = registry->getPrototype("TouchItem0");
    EXPECT_FALSE(prototype->isVisible());
    EXPECT_FALSE(static_cast<cComboHighlightEffect*>(prototype)->isBusy()) << "no fade on the prototype";

    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(effect->getAlpha(), 0.0f);
    frame(0.25f);
    // The fade is linear: 0.25 s of the 0.5 s show time gives alpha 0.5.
    EXPECT_FLOAT_EQ(effect->getAlpha(), 0.5f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(effect->getAlpha(), 1.0f);
    EXPECT_FALSE(effect->isRealphaing());

    // A fade-out lasts the hide time times the alpha it starts from.
    effect->hide();
    EXPECT_TRUE(effect->isVisible());
    // From alpha 1 the fade takes 1 × 2 s, which is 20 frames of 0.1 s.
    EXPECT_EQ(framesUntilHidden(*effect, 0.1f), 20);
    effect->show();
    frame(0.25f);
    effect->hide();
    // The show was cut off halfway at alpha 0.5, so the fade takes 0.5 × 2 s = 1 s, or 10 frames.
    EXPECT_EQ(framesUntilHidden(*effect, 0.1f), 10);
}

TEST_F(Highlight, AShowDuringAFadeOutCancelsTheHide)
{
    cComboHighlightEffect* effect = shown("TouchItem0");
    ASSERT_NE(effect, nullptr);
    frame(0.5f);
    effect->hide();
    // Half of the 2 s fade-out has passed, so the hide is still pending when the new show begins.
    frame(1.0f);
    effect->show();
    // The new show starts again from 0 and not from the alpha the fade-out had reached.
    EXPECT_EQ(effect->getAlpha(), 0.0f);
    // Eight frames of 0.5 s are 4 s, well past the end of the old fade-out, so a hide that had
    // survived would be noticed.
    EXPECT_EQ(framesUntilHidden(*effect, 0.5f, 8), 8);
    EXPECT_FLOAT_EQ(effect->getAlpha(), 1.0f);

    // At alpha 0 a hide has nothing to fade and the effect stays shown.
    effect->setAlpha(0.0f);
    effect->hide();
    EXPECT_EQ(framesUntilHidden(*effect, 0.5f, 8), 8);
}

TEST_F(Highlight, TimesOfZeroOrBelowNeitherFadeNorHide)
{
    cComboHighlightEffect* effect = shown("Instant");
    ASSERT_NE(effect, nullptr);
    frame(0.5f);
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(effect->getAlpha(), 0.0f);
    // Raised by hand because a hide at alpha 0 does nothing in any case; only from 1 does the
    // result depend on the hide time of -1.
    effect->setAlpha(1.0f);
    effect->hide();
    EXPECT_EQ(framesUntilHidden(*effect, 0.5f, 4), 4);
    EXPECT_EQ(effect->getAlpha(), 1.0f);

    // Discarded, it goes without a step of its own left to run.
    discard(effect);
    frame(0.0f);
}

namespace {

class DynamicParticles : public EffectFixture {
protected:
    DynamicParticles() { document = "<Comet pyro_file=\"fx/spark.pyro\" LiveTime=\"1\"/>\n"; }
};

} // namespace

TEST_F(DynamicParticles, AMovedParticleControlCarriesItsEmitterAndRenewsAsItsOwnClass)
{
    using DynamicPyro = cDynamicControl<cPyroEffect>;
    DynamicPyro* comet = made<DynamicPyro>("Comet");
    ASSERT_NE(comet, nullptr);
    comet->enable();
    comet->start(false, 0, nullptr, nullptr);
    comet->setPosition({0, 0});
    comet->moveTo_t({100, 50}, 0.5f, 0, nullptr);
    frame(0.25f);
    // Half of the 0.5 s move is over, so the control is halfway to (100, 50).
    EXPECT_EQ(comet->getPosition(), Vector2(50, 25));
    EXPECT_EQ(comet->getPyroData().position[0], 50.0f) << "moved through the particle control's own placement";
    EXPECT_EQ(comet->getPyroData().position[1], 25.0f);
    // The turn begins while the move is still running, and the next frame has to advance both: 90
    // degrees per second for 0.25 s gives 22.5.
    comet->rotate(90, 90, nullptr);
    frame(0.25f);
    EXPECT_EQ(comet->getPosition(), Vector2(100, 50));
    EXPECT_FLOAT_EQ(comet->getAngle(), 22.5f);

    // The clone belongs to the caller. It comes back as the base type, so only the cast shows that
    // the dynamic class was kept.
    std::unique_ptr<cPyroEffect> renewed(comet->clone());
    EXPECT_NE(dynamic_cast<DynamicPyro*>(renewed.get()), nullptr);
}
