// The fade picture: constant-rate runs toward a clamped target, the callback in
// the frame after the target, and hiding at 0.

#include "unit/Ui/UiTestSupport.h"

#include "Effects/cFadeEffect.h"
#include "engine/Ui/DrawList.h"

using namespace Engine;
using namespace UiTest;

namespace {

class Fades : public UiFixture {
protected:
    // The fades are locals of the test bodies and are destroyed before this runs, so anything
    // still in the draw list was left behind by them.
    void TearDown() override
    {
        UiFixture::TearDown();
        EXPECT_TRUE(UI::getDrawList().empty());
    }
    // The picture's alpha after each frame of `_dt`.
    std::vector<Float> alphas(cFadeEffect& _fade, int _frames, Float _dt)
    {
        std::vector<Float> seen;
        for (int i = 0; i < _frames; ++i) {
            frame(_dt);
            seen.push_back(_fade.getAlpha());
        }
        return seen;
    }
};

// Global because the callback is a plain function pointer; each test that uses it clears it first.
std::vector<std::string> fadeEvents;

// The data pointer carries the fade's name, so the list records which fades called back and in
// what order.
void note(void* _data)
{
    fadeEvents.push_back(static_cast<const char*>(_data));
}

// Without a name the fade has neither callback nor data. The const_cast only fits the name to the
// data field; note reads it and never writes.
cFadeEffect::sParams params(Float _alpha, Float _time, const char* _name = nullptr)
{
    cFadeEffect::sParams p;
    p.alpha = _alpha;
    p.time = _time;
    p.callback = _name ? &note : nullptr;
    p.data = const_cast<char*>(_name);
    return p;
}

} // namespace

// Negative values are clamped as well: -1 gives alpha 0 and a hidden, disabled picture. No fade
// has been started, so each one already counts as finished.
TEST_F(Fades, TheInitialAlphaDecidesVisibilityAndIsClampedToOne)
{
    const struct {
        Float initial;
        Float alpha;
        bool shown;
    } cases[] = {{0.0f, 0.0f, false}, {-1.0f, 0.0f, false}, {0.5f, 0.5f, true}, {2.0f, 1.0f, true}};
    for (const auto& c : cases) {
        cFadeEffect fade(c.initial);
        EXPECT_FLOAT_EQ(fade.getAlpha(), c.alpha) << c.initial;
        EXPECT_FLOAT_EQ(fade.getValue(), c.alpha) << c.initial;
        EXPECT_EQ(fade.isVisible(), c.shown) << c.initial;
        EXPECT_EQ(fade.isEnabled(), c.shown) << c.initial;
        EXPECT_TRUE(fade.isFinished());
    }
}

TEST_F(Fades, AFadeRunsAtOneUnitPerTimeAndCallsBackInTheFrameAfterTheTarget)
{
    fadeEvents.clear();
    cFadeEffect fade(1.0f);
    fade.fade(params(0.0f, 2.0f, "out"));
    // A time of 2 for a full unit means 0.5 / 2 = 0.25 per frame, so the target is reached in the
    // fourth frame.
    EXPECT_EQ(alphas(fade, 4, 0.5f), (std::vector<Float>{0.75f, 0.5f, 0.25f, 0.0f}));
    EXPECT_TRUE(fadeEvents.empty()) << "the target frame shows the target; the callback waits a frame";
    EXPECT_TRUE(fade.isVisible());
    frame(0.5f);
    EXPECT_EQ(fadeEvents, (std::vector<std::string>{"out"}));
    EXPECT_TRUE(fade.isFinished());
    EXPECT_FALSE(fade.isVisible());
    EXPECT_FALSE(fade.isEnabled());
    frame(0.5f);
    EXPECT_EQ(fadeEvents.size(), 1u);

    // A fade shows and enables the picture and goes on from its own value, whatever the picture's alpha.
    fade.setAlpha(0.5f);
    fade.fade(params(1.0f, 2.0f, "in"));
    EXPECT_TRUE(fade.isVisible());
    EXPECT_TRUE(fade.isEnabled());
    // The fade starts from its own 0, not from the alpha of 0.5 set above, which would have given
    // 1.0 in the first frame. The third frame is the one that calls back.
    EXPECT_EQ(alphas(fade, 3, 1.0f), (std::vector<Float>{0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(fadeEvents, (std::vector<std::string>{"out", "in"}));
    EXPECT_TRUE(fade.isVisible()) << "a fade in stays shown";
}

// With no distance to cover or no time to do it in, target and callback share one frame, unlike a
// running fade. The targets 1.5 and -0.2 end at 1 and 0, and the latter hides the picture.
TEST_F(Fades, ImmediateAndStandingFadesEndOnTheNextFrameWithTheTargetClamped)
{
    const struct {
        Float from;
        Float alpha;
        Float time;
        Float reached;
    } cases[] = {
        {0.5f, 0.2f, 0.0f, 0.2f},  // at once
        {0.5f, 0.8f, -1.0f, 0.8f}, // at once
        {0.5f, 0.5f, 3.0f, 0.5f},  // already there
        {0.5f, 1.5f, 0.0f, 1.0f},
        {0.5f, -0.2f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        fadeEvents.clear();
        cFadeEffect fade(c.from);
        fade.fade(params(c.alpha, c.time, "end"));
        frame(0.01f);
        EXPECT_FLOAT_EQ(fade.getAlpha(), c.reached) << c.alpha << " " << c.time;
        EXPECT_EQ(fadeEvents.size(), 1u) << c.alpha << " " << c.time;
        EXPECT_EQ(fade.isVisible(), c.reached > 0.0f) << c.alpha << " " << c.time;
    }
}

TEST_F(Fades, AReplacedFadeNeverCallsBackAndACallbackMayStartTheNextFade)
{
    fadeEvents.clear();
    cFadeEffect fade(0.0f);
    fade.fade(params(1.0f, 1.0f, "first"));
    frame(0.25f);
    fade.fade(params(0.0f, 1.0f, "second"));
    // The second fade takes over at 0.25, where the first had got to, and reaches 0 in one frame
    // at 0.25 per frame. The next frame calls back, for the second fade only.
    EXPECT_EQ(alphas(fade, 2, 0.25f), (std::vector<Float>{0.0f, 0.0f}));
    EXPECT_EQ(fadeEvents, (std::vector<std::string>{"second"}));

    // The application fades back in from the callback of its fade out.
    static cFadeEffect* fading = nullptr;
    // A lambda that captures nothing is needed for the function pointer, so it reaches the fade
    // through this static.
    fading = &fade;
    cFadeEffect::sParams out = params(0.0f, 1.0f);
    out.callback = [](void*) {
        fadeEvents.push_back("out");
        fading->fade(params(1.0f, 1.0f, "in"));
    };
    fade.setAlpha(0.0f);
    // The value is 0 already, so this fade ends in the next frame and its callback starts the fade
    // in from there.
    fade.fade(out);
    frame(0.25f);
    EXPECT_EQ(fadeEvents.back(), "out");
    EXPECT_TRUE(fade.isEnabled()) << "the new fade is not stopped by the end of the old one";
    // The new fade first moves in the frame after the callback; it reaches 1 in the fourth frame
    // and calls back in the fifth.
    EXPECT_EQ(alphas(fade, 5, 0.25f), (std::vector<Float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_EQ(fadeEvents, (std::vector<std::string>{"second", "out", "in"}));
}
