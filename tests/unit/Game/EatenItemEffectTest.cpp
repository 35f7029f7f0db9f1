// The picture of an eaten piece: the look it takes, its slide, turn and
// shrink per frame, and its end.

#include "unit/Effects/EffectFixture.h"

#include "Game/Board/Effects/cEatenItemEffect.h"

#include "engine/Ui/cPicture.h"

#include <gtest/gtest.h>

using namespace EffectTest;

namespace {

// A picture of known place, size and angle stands in for the eaten piece. Each test starts an
// effect on it from one of the described elements and drives the frames by hand, so the values
// after a step can be worked out exactly.
class EatenItemEffectTest : public EffectFixture {
protected:
    void putMoreData() override
    {
        EffectFixture::putMoreData();
        // A speed of 0 leaves the time or the turn to the described value. Growing gives no
        // RotateSpeed, so the default speed still governs its turn, and Defaults leaves out
        // everything.
        putData("eaten.xml", "<Eaten>\n"
                             "  <Defaults/>\n"
                             "  <Timed MoveSpeed=\"0\" RotateSpeed=\"0\" EffectTime=\"1\" RotateAngle=\"90\" "
                             "FinalScale=\"0.5\"/>\n"
                             "  <Growing MoveSpeed=\"0\" EffectTime=\"1\" FinalScale=\"1.5\"/>\n"
                             "</Eaten>\n");
    }
    void SetUp() override
    {
        EffectFixture::SetUp();
        root = new cView(nullptr);
        root->show();
        root->enable();
        piece = new cPicture(root);
        piece->setPosition(Vector2(100, 100));
        piece->setSize(Vector2(60, 60));
        piece->setAngle(10);
    }
    void TearDown() override
    {
        discard(root);
        // Discarded objects are freed here, before the base fixture takes down what they may still
        // use.
        cScavenger::freeAll();
        EffectFixture::TearDown();
    }
    // startEffect comes last, after the description, the target and the way have been given.
    cEatenItemEffect* effect(const char* _element, const Vector2& _move)
    {
        cEatenItemEffect* made = new cEatenItemEffect(root);
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("eaten.xml")->get(_element, node));
        made->loadXML(node);
        made->setTarget(piece);
        made->setMoveVector(_move);
        made->startEffect();
        return made;
    }
    // One frame of the effect alone; what it discarded stays until `gone`.
    void step(cEatenItemEffect* _effect, Float _dt)
    {
        // The clock moves first, so that process sees the new frame time.
        timer.step(_dt);
        _effect->process();
    }
    bool gone(const cEatenItemEffect* _effect)
    {
        // Frees what was discarded, then looks the pointer up among the root's children. The
        // pointer is compared and not followed, so it may belong to an effect already deleted.
        cScavenger::freeAll();
        return root->getChildren().count(const_cast<cEatenItemEffect*>(_effect)) == 0;
    }
    cView* root = nullptr;
    cPicture* piece = nullptr;
};

// A way of length 0 gives a time of 0, so the first frame is also the last. It applies the default
// final scale in full: 60 * 0.7 = 42.
TEST_F(EatenItemEffectTest, WithNoWayToGoItShrinksOnceAndEnds)
{
    cEatenItemEffect* made = effect("Defaults", Vector2(0, 0));
    EXPECT_TRUE(made->isVisible());
    EXPECT_FLOAT_EQ(made->getEffectTime(), 0.0f);
    EXPECT_FLOAT_EQ(made->getRotateAngle(), 0.0f);
    step(made, 0.02f);
    EXPECT_EQ(made->getPosition(), Vector2(100, 100));
    EXPECT_FLOAT_EQ(made->getAngle(), 10.0f);
    EXPECT_EQ(made->getSize(), Vector2(60, 60) * 0.7f);
    EXPECT_TRUE(gone(made));
}

// Halfway, the slide is 100 + 20, the turn 10 + 45 and the scale 0.75, making 45 of 60. The last
// frame applies 0.5 to those 45 and ends at 22.5, so the final size depends on the number of
// frames.
TEST_F(EatenItemEffectTest, WithoutSpeedsTheDescribedTimeAndTurnHoldAndTheShrinkCompounds)
{
    cEatenItemEffect* made = effect("Timed", Vector2(40, 0));
    EXPECT_FLOAT_EQ(made->getEffectTime(), 1.0f);
    EXPECT_FLOAT_EQ(made->getRotateAngle(), 90.0f);
    step(made, 0.5f);
    EXPECT_EQ(made->getPosition(), Vector2(120, 100));
    EXPECT_FLOAT_EQ(made->getAngle(), 55.0f);
    EXPECT_FLOAT_EQ(made->getSize().x, 45.0f);
    EXPECT_FALSE(gone(made));
    step(made, 0.5f);
    EXPECT_EQ(made->getPosition(), Vector2(140, 100));
    EXPECT_FLOAT_EQ(made->getAngle(), 100.0f);
    EXPECT_FLOAT_EQ(made->getSize().x, 22.5f) << "half of the last frame's size, not of the start's";
    EXPECT_TRUE(gone(made));
}

// A final scale of 1.5 does not enlarge the picture. The slide still runs its full way, from 100
// to 130 over the two half-second frames.
TEST_F(EatenItemEffectTest, AFinalScaleOfOneOrMoreKeepsTheSize)
{
    cEatenItemEffect* made = effect("Growing", Vector2(0, 30));
    EXPECT_FLOAT_EQ(made->getRotateAngle(), 360.0f) << "the turn speed decides the turn";
    step(made, 0.5f);
    step(made, 0.5f);
    EXPECT_EQ(made->getSize(), Vector2(60, 60));
    EXPECT_EQ(made->getPosition(), Vector2(100, 130));
}

// No frame is run: starting without a target already discards the effect, and freeing the
// discarded objects removes it.
TEST_F(EatenItemEffectTest, WithoutATargetNothingShowsAndTheEffectGoes)
{
    cEatenItemEffect* made = new cEatenItemEffect(root);
    made->startEffect();
    EXPECT_FALSE(made->isVisible());
    EXPECT_TRUE(gone(made));
}

} // namespace
