// The rising score text: its end, its swell, its fade, its rise and the
// jitter of its start, on copies from the effect registry stepped frame by frame.

#include "unit/Game/HudFixture.h"

#include "Game/Board/Effects/cFlyTextEffect.h"

#include "engine/util/Random.h"
#include "unit/support/LiveViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace HudTest;

namespace {

// The constructor writes one effect element per behaviour under test, and started() makes a copy
// from the registry, hangs it on the screen and starts it at (100, 200). The tests then step time
// with frame() and compare size, alpha and position with values worked out by hand. An ended text
// is hidden at once but lives on until the scavenger runs, which is why several tests ask whether
// a view still lives at an address.
class FlyTexts : public HudFixture {
protected:
    FlyTexts()
    {
        const std::string font = " Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" SpaceWidth=\"7\" Localized=\"0\"";
        // The first word of each entry is the id given to createEffect. An attribute left out
        // takes the default of the effect, which some tests rely on: "FlyTextEffect" has no Delay
        // and "Fade1" no FadeDelay. The elements are added in the constructor because that runs
        // before SetUp.
        for (const char* element : {"FlyTextEffect", "Steady Delay=\"1\" Multiplier=\"2\"",
                                    "Swelling Delay=\"1\" SizeblerDelay=\"0.25\" Sizebler=\"1\" Multiplier=\"2\"",
                                    "Fade1 Delay=\"1\"", "Fade0 Delay=\"1\" FadeDelay=\"0\"",
                                    "Fade05 Delay=\"1\" FadeDelay=\"0.5\"", "Rising Delay=\"2\" Range=\"60\""})
            document += std::string("<") + element + font + "/>\n";
    }
    void SetUp() override
    {
        HudFixture::SetUp();
        // Each start draws random jitter, so a fixed seed makes every test repeatable. The exact
        // start checked in the rise test depends on no other draw coming first.
        seedRandom(1);
    }
    void TearDown() override
    {
        // The prototypes hold the font's resources: they go while those are there.
        registry.reset();
        // Tests may leave finished texts behind that no frame has collected yet; they have to go
        // before the base fixture takes down what they use.
        cScavenger::freeAll();
        HudFixture::TearDown();
    }

    // A multiplier of zero means "keep the one from the element". A given one must be set before
    // startEffect, which takes it as the base of the swell. The caller gets null, and a failed
    // expectation, when the id is unknown.
    cFlyTextEffect* started(const char* _id, Float _multiplier = 0.0f)
    {
        cFlyTextEffect* text = registry->createEffect<cFlyTextEffect>(_id);
        EXPECT_NE(text, nullptr) << _id;
        if (!text)
            return nullptr;
        text->setParent(screen);
        if (_multiplier > 0.0f)
            text->setMultiplier(_multiplier);
        text->startEffect(Vector2(100.0f, 200.0f), L"+75");
        return text;
    }
};

} // namespace

TEST_F(FlyTexts, ALifetimeOfZeroEndsOnTheFirstFrameAndTheEndDiscardsTheText)
{
    cFlyTextEffect* text = started("FlyTextEffect");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getDelay(), 0.0f);
    EXPECT_TRUE(text->isVisible());
    EXPECT_TRUE(text->isEnabled());
    EXPECT_EQ(text->getText(), L"+75");
    // A frame of no time is enough: with a lifetime of zero the text has already reached its end.
    frame(0.0f);
    // The text may be gone by now, so it is looked up by its address and never dereferenced.
    EXPECT_FALSE(viewLivesAt(text)) << "ended, hidden and deleted after the frame";

    cFlyTextEffect* longer = started("Rising");
    ASSERT_NE(longer, nullptr);
    frame(0.5f);
    ASSERT_TRUE(viewLivesAt(longer));
    // Ending by hand hides and disables at once, but deletion waits for freeAll, so the pointer
    // stays usable for the checks in between.
    longer->finishEffect();
    EXPECT_FALSE(longer->isVisible());
    EXPECT_FALSE(longer->isEnabled());
    EXPECT_TRUE(viewLivesAt(longer)) << "deleted only after the frame";
    cScavenger::freeAll();
    EXPECT_FALSE(viewLivesAt(longer));
    EXPECT_TRUE(registry->getPrototype("Rising")) << "the prototype stays";
}

TEST_F(FlyTexts, TheSwellGrowsFromTheMultiplierSetBeforeTheStart)
{
    // (1 + (t / 0.25)^0.4) times the base up to a quarter of the lifetime, then twice it.
    const struct {
        const char* id;
        Float multiplier;
        // One factor per frame of 0.125 s. After the first, t / 0.25 is 0.5 and 0.5^0.4 is
        // 0.757858, giving 1.757858; with a base of 3 the multiplier is about 5.27. The second
        // frame reaches 0.25 s and the factor stays at 2 from there. "Steady" has no Sizebler and
        // stays at 1.
        std::vector<Float> factors;
    } cases[] = {
        {"Swelling", 3.0f, {1.757858f, 2.0f, 2.0f, 2.0f}},
        {"Swelling", 0.0f, {1.757858f, 2.0f, 2.0f, 2.0f}},
        {"Steady", 3.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        cFlyTextEffect* text = started(c.id, c.multiplier);
        ASSERT_NE(text, nullptr);
        // Zero in the table stands for no call to setMultiplier, so the base is the element's own
        // 2.
        const Float base = c.multiplier > 0.0f ? c.multiplier : 2.0f;
        EXPECT_EQ(text->getBaseMultiplier(), base);
        for (size_t i = 0; i < c.factors.size(); ++i) {
            frame(0.125f);
            EXPECT_NEAR(text->getMultiplier(), c.factors[i] * base, 1e-4) << c.id << " " << base << " frame " << i;
        }
        text->finishEffect();
        frame(0.0f);
    }
}

TEST_F(FlyTexts, TheFadeBeginsOnceTheSquaredShareOfTheLifetimePassesItsThreshold)
{
    const struct {
        const char* id;
        // The alpha is 1 less whatever the squared share has beyond FadeDelay. At 0.75 s of 1 s
        // the square is 0.5625: with a threshold of 0 that leaves 0.4375, with 0.5 it leaves
        // 0.9375. With the default the square cannot pass the threshold within the lifetime, so
        // "Fade1" never fades.
        std::vector<Float> alphas;
    } cases[] = {
        {"Fade1", {1.0f, 1.0f, 1.0f}},
        {"Fade0", {1.0f - 0.0625f, 0.75f, 1.0f - 0.5625f}},
        {"Fade05", {1.0f, 1.0f, 1.0f - 0.0625f}},
    };
    for (const auto& c : cases) {
        cFlyTextEffect* text = started(c.id);
        ASSERT_NE(text, nullptr);
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            frame(0.25f);
            EXPECT_NEAR(text->getAlpha(), c.alphas[i], 1e-5) << c.id << " at " << 0.25f * (i + 1);
        }
        // The fourth quarter second completes the lifetime of 1 s, whatever the fade was.
        frame(0.25f);
        EXPECT_FALSE(viewLivesAt(text)) << c.id << " ends with its lifetime";
    }
}

TEST_F(FlyTexts, TheTextRisesByItsRangeFromAJitteredStart)
{
    cFlyTextEffect* text = started("Rising");
    ASSERT_NE(text, nullptr);
    // The generator's first two values from seed 1, 41 and 18467, over [-20, 20]: x first, then y.
    const Vector2 start(100.0f - 20.0f + 41.0f * 40.0f / 32767.0f, 200.0f - 20.0f + 18467.0f * 40.0f / 32767.0f);
    EXPECT_NEAR(text->getStartPosition().x, start.x, 1e-3);
    EXPECT_NEAR(text->getStartPosition().y, start.y, 1e-3);
    EXPECT_EQ(text->getPosition(), text->getStartPosition());
    // The range of 60 is spread evenly over the 2 s lifetime, so each half second lifts the text
    // by 15. Up is towards smaller y.
    for (Float expectedRise : {15.0f, 30.0f, 45.0f}) {
        frame(0.5f);
        EXPECT_NEAR(text->getPosition().x, start.x, 1e-3);
        EXPECT_NEAR(text->getPosition().y, start.y - expectedRise, 1e-3);
    }

    // Each extreme begins at the opposite end of the range, so the first offsets replace it.
    Float lowest[2] = {20.0f, 20.0f}, highest[2] = {-20.0f, -20.0f};
    for (int i = 0; i < 200; ++i) {
        cFlyTextEffect* more = started("Rising");
        ASSERT_NE(more, nullptr);
        const Vector2 offset = more->getStartPosition() - Vector2(100.0f, 200.0f);
        for (int axis = 0; axis < 2; ++axis) {
            const Float value = axis ? offset.y : offset.x;
            lowest[axis] = std::min(lowest[axis], value);
            highest[axis] = std::max(highest[axis], value);
        }
        more->finishEffect();
    }
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_GE(lowest[axis], -20.0f) << axis;
        EXPECT_LE(highest[axis], 20.0f) << axis;
        // The full range is 40 wide; 200 draws that covered 30 or less would mean the jitter is
        // bunched up.
        EXPECT_GT(highest[axis] - lowest[axis], 30.0f) << "the offsets spread over the range, axis " << axis;
    }
}

TEST_F(FlyTexts, TextsStartedTogetherStackClearOfEachOtherAndStayApart)
{
    // Large enough that the jitter cannot take one clear of another; each
    // stands clear as it starts, as the scoring does it.
    cFlyTextEffect* first = started("Rising", 8.0f);
    ASSERT_NE(first, nullptr);
    // Starts are noted before standClear, which moves the start itself and not just the current
    // position.
    const Vector2 firstStart = first->getStartPosition();
    first->standClear();
    EXPECT_EQ(first->getStartPosition(), firstStart) << "alone, it keeps its start";
    cFlyTextEffect* second = started("Rising", 8.0f);
    ASSERT_NE(second, nullptr);
    const Vector2 secondStart = second->getStartPosition();
    second->standClear();
    cFlyTextEffect* third = started("Rising", 8.0f);
    ASSERT_NE(third, nullptr);
    const Vector2 thirdStart = third->getStartPosition();
    third->standClear();
    // The third has to clear both texts already standing, not only the latest.
    for (auto [text, start] : {std::pair{second, secondStart}, std::pair{third, thirdStart}}) {
        EXPECT_LT(text->getStartPosition().y, start.y) << "lifted clear";
        EXPECT_EQ(text->getStartPosition().x, start.x) << "only lifted, never pushed aside";
        EXPECT_EQ(text->getPosition(), text->getStartPosition());
    }
    // Two centred boxes are clear of each other when they are apart on either axis by half the sum
    // of their sizes. The small allowance on the height takes up rounding, since a lifted text may
    // just touch its neighbour.
    const auto apart = [](cFlyTextEffect* _a, cFlyTextEffect* _b) {
        const Float gap = std::fabs(_a->getPosition().y - _b->getPosition().y);
        return gap >= (_a->getHeight() + _b->getHeight()) / 2.0f - 1e-3f ||
               std::fabs(_a->getPosition().x - _b->getPosition().x) >= (_a->getWidth() + _b->getWidth()) / 2.0f;
    };
    ASSERT_GT(first->getHeight(), 0.0f);
    // Checked at 0, 0.5 and 1 s: all three rise at the same rate, so the gaps must hold. The loop
    // ends at 1.5 s, before their 2 s lifetime is up, so they can still be finished below.
    for (int step = 0; step < 3; ++step) {
        EXPECT_TRUE(apart(first, second)) << step;
        EXPECT_TRUE(apart(first, third)) << step;
        EXPECT_TRUE(apart(second, third)) << step;
        frame(0.5f);
    }

    // A text far from the others, or over one that has ended, keeps its start.
    first->finishEffect();
    // No frame follows, so the ended texts still exist when the next one starts on the same spot;
    // standClear must pass over them.
    second->finishEffect();
    third->finishEffect();
    cFlyTextEffect* alone = started("Rising");
    const Vector2 aloneStart = alone->getStartPosition();
    alone->standClear();
    EXPECT_EQ(alone->getStartPosition(), aloneStart);
    // Built by hand because started() has a fixed place. The text before it is still alive, but
    // 300 away on both axes, far beyond the jitter of 20.
    cFlyTextEffect* elsewhere = registry->createEffect<cFlyTextEffect>("Rising");
    elsewhere->setParent(screen);
    elsewhere->startEffect(Vector2(400.0f, 400.0f), L"+10");
    const Vector2 elsewhereStart = elsewhere->getStartPosition();
    elsewhere->standClear();
    EXPECT_EQ(elsewhere->getStartPosition(), elsewhereStart);
}

TEST_F(FlyTexts, ATextNearAnEdgeMovesInSoThatEvenItsFullestSwellStaysWhole)
{
    // Each text runs past its swell; its drawn extent is then its widest.
    const struct {
        const char* id;
        Float x;
        Float left, right;
        const char* what;
    } cases[] = {
        {"Swelling", 30.0f, 0.0f, 800.0f, "swelling at the left edge"},
        {"Swelling", 780.0f, 0.0f, 800.0f, "swelling at the right edge"},
        {"Steady", 10.0f, 4.0f, 796.0f, "steady at the left edge"},
        {"Swelling", 400.0f, 0.0f, 800.0f, "in the middle"},
        {"Swelling", 30.0f, 40.0f, 60.0f, "wider than the span"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cFlyTextEffect* text = registry->createEffect<cFlyTextEffect>(c.id);
        ASSERT_NE(text, nullptr);
        text->setParent(screen);
        text->startEffect(Vector2(c.x, 200.0f), L"+24 moves");
        // Read after the start, because the jitter is part of it and keepWithin corrects the
        // jittered place.
        const Float jittered = text->getStartPosition().x;
        text->keepWithin(c.left, c.right);
        const Float placed = text->getStartPosition().x;
        EXPECT_EQ(text->getPosition(), text->getStartPosition());
        // Half a second is past the swell's 0.25 s, so the width measured next is the full one
        // that keepWithin had to foresee at the start.
        frame(0.5f);
        const Float half = text->getWidth() / 2.0f;
        ASSERT_GT(half, 40.0f) << "a text as wide as the moves' one";
        const Float x = text->getPosition().x;
        EXPECT_EQ(x, placed) << "the text rises straight from where it was placed";
        // The width depends on the font and the place on the jitter, so the branch is picked from
        // measured values. In the last case the span is 20 and the text over 80 wide: it cannot
        // fit, and its centre goes to 50.
        if (2.0f * half > c.right - c.left) {
            EXPECT_NEAR(x, (c.left + c.right) / 2.0f, 1e-3) << "centred on the span";
        } else if (jittered - half >= c.left && jittered + half <= c.right) {
            EXPECT_EQ(x, jittered) << "a text inside keeps its start";
        } else {
            EXPECT_GE(x - half, c.left - 1e-3f);
            EXPECT_LE(x + half, c.right + 1e-3f);
            // The smaller of the two gaps must be zero: the text touches the edge it was pushed
            // off and went no further.
            EXPECT_NEAR(std::min(x - half - c.left, c.right - x - half), 0.0f, 1e-3) << "moved no further than needed";
        }
        text->finishEffect();
        frame(0.0f);
    }
}
