// Flares over a picture: periodic runs after the start delay, sweeps that follow
// the effect, fades in one or two legs, copies discarded at the end of their run,
// and runs that could never end making no copy at all.

#include "unit/Effects/EffectFixture.h"

#include "Effects/cMaskedFlareEffect.h"

using namespace EffectTest;

namespace {

class MaskedFlare : public EffectFixture {
protected:
    MaskedFlare()
    {
        const std::string flare = "<Flare size=\"8,8\" Enable=\"1\"/>";
        document = "<Periodic Play=\"1\" StartDelay=\"2\" Period=\"5\" StartPosition=\"10,0\" EndPosition=\"110,0\">"
                   + flare + "</Periodic>\n"
                   "<Sweep StartPosition=\"10,0\" EndPosition=\"110,0\" Speed=\"300\">" + flare + "</Sweep>\n"
                   "<TwoLegs StartAlpha=\"0\" MiddleAlpha=\"1\" FinishAlpha=\"0\" AlphaSpeed=\"2\">" + flare
                   + "</TwoLegs>\n"
                   "<OneLeg StartAlpha=\"1\" MiddleAlpha=\"1\" FinishAlpha=\"0\" AlphaSpeed=\"2\">" + flare + "</OneLeg>\n"
                   "<HalfWay StartAlpha=\"0\" MiddleAlpha=\"1\" FinishAlpha=\"1\" AlphaSpeed=\"2\">" + flare
                   + "</HalfWay>\n"
                   "<NoAlphaSpeed StartAlpha=\"0\" FinishAlpha=\"1\">" + flare + "</NoAlphaSpeed>\n"
                   "<NothingToDo>" + flare + "</NothingToDo>\n"
                   "<NoSpeed EndPosition=\"5,5\" Speed=\"0\">" + flare + "</NoSpeed>\n"
                   "<FlareOff EndPosition=\"5,5\"><Flare size=\"8,8\"/></FlareOff>\n"
                   "<NoFlare EndPosition=\"5,5\"/>\n";
    }
    void SetUp() override
    {
        EffectFixture::SetUp();
        board = new cView(nullptr);
        board->show();
        board->enable();
    }
    void TearDown() override
    {
        discard(board);
        EffectFixture::TearDown();
    }

    cMaskedFlareEffect* load(const char* _id)
    {
        auto* effect = new cMaskedFlareEffect(board);
        iXML* element = nullptr;
        if (resources->getXML("Effects/Effects.xml")->get(_id, element))
            effect->loadXML(element);
        effect->show();
        effect->enable();
        return effect;
    }
    // The running copies: every child but the flare prototype.
    static std::vector<cMaskedFlareEffect::cDynamicPicture*> copies(const cMaskedFlareEffect& _effect)
    {
        std::vector<cMaskedFlareEffect::cDynamicPicture*> found;
        for (cView* child : _effect.getChildren())
            if (child != _effect.getFlare())
                found.push_back(static_cast<cMaskedFlareEffect::cDynamicPicture*>(child));
        return found;
    }

    cView* board = nullptr;
};

} // namespace

TEST_F(MaskedFlare, RunsStartAfterTheStartDelayAndThenEveryPeriod)
{
    cMaskedFlareEffect* effect = load("Periodic");
    EXPECT_FALSE(effect->getFlare()->isVisible()) << "the prototype stays hidden";
    std::vector<Float> starts;
    Float time = 0;
    size_t before = 0;
    for (int i = 0; i < 56; ++i) {
        frame(0.25f);
        time += 0.25f;
        if (copies(*effect).size() > before)
            starts.push_back(time);
        before = copies(*effect).size();
    }
    EXPECT_EQ(starts, (std::vector<Float>{2.25f, 7.5f, 12.75f})) << "the countdown must go below 0";

    effect->stopEffect();
    for (int i = 0; i < 40; ++i)
        frame(0.25f);
    EXPECT_TRUE(copies(*effect).empty());
    effect->playEffect();
    EXPECT_FLOAT_EQ(effect->getCountdown(), 2.0f);
}

TEST_F(MaskedFlare, ASweepRunsFromStartToEndAndFollowsTheEffect)
{
    cMaskedFlareEffect* effect = load("Sweep");
    effect->setPosition({5, 5});
    EXPECT_EQ(effect->getStartPosition(), Vector2(15, 5));
    EXPECT_EQ(effect->getEndPosition(), Vector2(115, 5));
    effect->startEffect();
    ASSERT_EQ(copies(*effect).size(), 1u);
    auto* copy = copies(*effect)[0];
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->getPosition(), Vector2(15, 5));
    EXPECT_EQ(copy->getDefaultPosition(), Vector2(15, 5));
    frame(0.2f);
    EXPECT_NEAR(copy->getPosition().x, 75, 1e-3);
    frame(0.2f);
    EXPECT_TRUE(copies(*effect).empty()) << "a third of a second, then discarded";

    // A copy of the effect takes its own flare prototype.
    cMaskedFlareEffect twin(*effect);
    EXPECT_NE(twin.getFlare(), effect->getFlare());
    EXPECT_EQ(twin.getFlare()->getParent(), &twin);
    EXPECT_EQ(twin.getStartPosition(), Vector2(15, 5));
}

TEST_F(MaskedFlare, FadesRunInOneOrTwoLegsAndThenGo)
{
    const struct {
        const char* id;
        std::vector<Float> alphas; // after frames of 0.25 s; the copy goes in the frame after
    } cases[] = {
        {"TwoLegs", {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f}},
        {"OneLeg", {0.5f}},
        // A second leg with nothing to fade ends the run at the middle.
        {"HalfWay", {0.25f, 0.5f, 0.75f}},
    };
    for (const auto& c : cases) {
        cMaskedFlareEffect* effect = load(c.id);
        effect->startEffect();
        ASSERT_EQ(copies(*effect).size(), 1u) << c.id;
        auto* copy = copies(*effect)[0];
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            ASSERT_EQ(copies(*effect).size(), 1u) << c.id << " frame " << i;
            frame(0.25f);
            EXPECT_NEAR(copy->getAlpha(), c.alphas[i], 1e-4) << c.id << " frame " << i;
        }
        frame(0.25f);
        EXPECT_TRUE(copies(*effect).empty()) << c.id;
        discard(effect);
    }
}

TEST_F(MaskedFlare, ARunThatCouldNeverEndMakesNoCopy)
{
    for (const char* id : {"NoAlphaSpeed", "NothingToDo", "NoSpeed", "FlareOff", "NoFlare"}) {
        cMaskedFlareEffect* effect = load(id);
        for (int i = 0; i < 3; ++i)
            effect->startEffect();
        EXPECT_TRUE(copies(*effect).empty()) << id;
        discard(effect);
    }
}

TEST_F(MaskedFlare, StoppingLetsTheRunningSweepFinish)
{
    cMaskedFlareEffect* effect = load("Periodic");
    effect->startEffect();
    effect->stopEffect();
    EXPECT_FALSE(effect->isPlaying());
    frame(0.2f);
    EXPECT_EQ(copies(*effect).size(), 1u);
    frame(0.2f);
    EXPECT_TRUE(copies(*effect).empty());
}

// Stepped as the sleeping loop steps it, the effect waits out each countdown
// in one frame and starts its run on that frame; its sweep then moves every frame.
TEST_F(MaskedFlare, BetweenRunsItRestsUntilTheNextStart)
{
    cMaskedFlareEffect* effect = load("Periodic");
    Float step = 1.0f / 60.0f;
    Float time = 0.0f;
    std::vector<Float> starts;
    int frames = 0;
    int sweepFrames = 0;
    bool swept = false;
    while (time < 13.0f) {
        const size_t before = copies(*effect).size();
        const cFrameRest rest = UiTest::runRestingFrame(timer, step);
        time += step;
        ++frames;
        if (copies(*effect).size() > before)
            starts.push_back(time);
        const std::vector<cMaskedFlareEffect::cDynamicPicture*> running = copies(*effect);
        // A copy that reached the end is discarded: it moves no more.
        if (!running.empty() && running[0]->getPosition() != effect->getEndPosition()) {
            ++sweepFrames;
            EXPECT_TRUE(rest.isMoving()) << "at " << time << " s a run's copy sweeps";
            swept = true;
        } else if (swept) {
            // The frame the copy ends in still counts it.
            swept = false;
        } else if (effect->getCountdown() > 0.0f) {
            ASSERT_FALSE(rest.isMoving()) << "at " << time << " s nothing moves: " << UiTest::movingViews();
            EXPECT_NEAR(rest.getSeconds(), effect->getCountdown(), 1e-5f);
        }
        step = rest.isMoving() ? 1.0f / 60.0f : rest.getSeconds();
    }
    // The countdown goes below 0 on the frame after the one that reaches it.
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 2.0f + 1.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(starts[1] - starts[0], 5.0f + 1.0f / 60.0f, 1e-3f);
    EXPECT_LT(frames, sweepFrames + 20) << "the waits between runs take a frame or two each";

    effect->stopEffect();
    for (int i = 0; i < 60 && !copies(*effect).empty(); ++i)
        frame(1.0f / 60.0f);
    const cFrameRest stopped = UiTest::runRestingFrame(timer, 1.0f / 60.0f);
    EXPECT_EQ(stopped.getSeconds(), cFrameRest::kUntilInput) << "stopped, it waits for nothing";
}
