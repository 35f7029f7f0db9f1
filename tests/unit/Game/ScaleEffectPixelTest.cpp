// A shipped strip of light drawn into a real window and read back along its
// line while it grows and shrinks: it starts at its position, its bright head
// leads at the growing end, and it shrinks from its start. Skipped where there
// is no display.

#include "unit/Ui/UiTestSupport.h"
#include "unit/support/WindowResourceScratch.h"

#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cScaleEffect.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "unit/support/LiveViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace TestSupport;

namespace {

constexpr Float kStart = 200.0f;
constexpr Float kLength = 180.0f;

class StripPixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        if (IsSkipped())
            return;
        for (const char* name : {"effects/effects.xml", "textures/board/core1.png"})
            putData(name, TestSupport::readFile(std::string(SHIPPED_DATA_DIR) + "/" + name));
        startAll();
        registry = std::make_unique<cEffectsManager>();
        root = new cView(nullptr);
        root->show();
        root->enable();
    }
    void TearDown() override
    {
        if (root)
            discard(root);
        registry.reset();
        cScavenger::freeAll();
        EXPECT_TRUE(UI::getDrawList().empty());
        WindowResourceScratch::TearDown();
    }

    // What one frame lit along the strip's line, from a little before its start.
    struct sLine {
        Int first = -1, last = -1;  // the lit stretch, in units from the start
        Int brightest = -1;         // where it is brightest
    };
    sLine drawFrame(Float _dt, Vector2 _axis)
    {
        UiTest::runFrame(timer, _dt);
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
        sLine line;
        int top = 0;
        for (Int t = -20; t < Int(kLength) + 20; ++t) {
            const ULong argb = pixel(Int(kStart + _axis.x * Float(t)), Int(kStart + _axis.y * Float(t)));
            const int value = int(std::max({(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF}));
            if (value <= 40)
                continue;
            if (line.first < 0)
                line.first = t;
            line.last = t;
            if (value > top) {
                top = value;
                line.brightest = t;
            }
        }
        return line;
    }

    // The lit stretch ends at `_end` but for the soft head, which fades out in the picture's last pixels.
    static void expectEndsAt(const sLine& _line, Float _end, Float _angle)
    {
        EXPECT_LE(_line.last, Int(_end)) << _angle;
        EXPECT_GE(_line.last, Int(_end) - 10) << _angle;
    }

    UiTest::StepTimer timer;
    std::unique_ptr<cEffectsManager> registry;
    cView* root = nullptr;
};

} // namespace

TEST_F(StripPixels, TheHeadLeadsTheGrowthAndTheStripShrinksFromItsStart)
{
    // The match turns a strip by minus its wave's angle: 360 to the right, 90 downwards.
    const struct {
        Float angle;
        Vector2 axis;
    } cases[] = {{-360.0f, Vector2(1, 0)}, {-90.0f, Vector2(0, 1)}};
    for (const auto& c : cases) {
        cScaleEffect* strip = registry->createEffect<cScaleEffect>("MatchWaveCore1");
        ASSERT_NE(strip, nullptr);
        strip->setParent(root);
        strip->setPosition(Vector2(kStart, kStart));
        strip->setAngle(c.angle);
        strip->setStripLength(kLength);
        strip->setDelay(0.0f);
        strip->startEffect(nullptr, nullptr);
        // The shipped strip grows over 0.3 s and starts to shrink 0.35 s after it started.
        const sLine half = drawFrame(0.15f, c.axis);
        EXPECT_NEAR(half.first, 0, 3) << c.angle;
        expectEndsAt(half, kLength / 2, c.angle);
        EXPECT_GT(half.brightest, kLength / 2 - 20) << c.angle << ": the head at the growing end";
        const sLine grown = drawFrame(0.15f, c.axis);
        expectEndsAt(grown, kLength, c.angle);
        EXPECT_GT(grown.brightest, kLength - 20) << c.angle;
        drawFrame(0.15f, c.axis);
        const sLine shrinking = drawFrame(0.15f, c.axis);
        EXPECT_NEAR(shrinking.first, kLength / 2, 4) << c.angle << ": half gone from the start";
        expectEndsAt(shrinking, kLength, c.angle);
        for (int i = 0; i < 3; ++i)
            drawFrame(0.15f, c.axis);
        EXPECT_EQ(drawFrame(0.0f, c.axis).first, -1) << c.angle << ": gone";
        EXPECT_FALSE(viewLivesAt(strip));
    }
}
