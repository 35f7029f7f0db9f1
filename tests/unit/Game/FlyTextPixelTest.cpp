// A score text from the effect registry drawn in the shipped body font into a
// real window and read back while it rises and fades. Skipped where there is
// no display.

#include "unit/Ui/UiTestSupport.h"
#include "unit/support/WindowResourceScratch.h"

#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cFlyTextEffect.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/util/Random.h"
#include "unit/support/LiveViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

using namespace Engine;
using namespace TestSupport;

namespace {

// Reads the whole file as raw bytes, so pictures come through unchanged. A file that cannot be
// opened gives an empty string, not an error.
std::string shippedFile(const char* _name)
{
    std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/" + _name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The fixture copies shipped fonts and a small effects document into the scratch data, starts the
// window and engine, and hangs texts on a root view. Each drawFrame advances time, renders and
// reads pixels back, so the tests judge what is on screen rather than the state of the effect.
class FlyTextPixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the rest
        // would run with no window.
        if (IsSkipped())
            return;
        for (const char* name : {"fonts/body.fnt", "fonts/body.png", "fonts/score.fnt", "fonts/score.png", "pixel.png"})
            putData(name, shippedFile(name));
        // The shipped score text under an id of its own, as the game's effects document has it.
        const std::string effects = shippedFile("effects/effects.xml");
        std::smatch shipped;
        // The capture holds the attributes of the shipped score text, which are pasted into an
        // element named ShippedFlyText. The plain id stays free for a variant with round numbers:
        // 1 s, a rise of 60 and a fade from the start.
        std::regex_search(effects, shipped, std::regex("<FlyTextEffect([^>]*)/>"));
        putData("effects/effects.xml", "<Effects><FlyTextEffect Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\""
                                       " SpaceWidth=\"7\" Localized=\"0\" Delay=\"1\" Range=\"60\" FadeDelay=\"0\"/>"
                                       "<ShippedFlyText" + shipped[1].str() + "/></Effects>");
        // All data has to be in place before the engine starts and the registry is made.
        startAll();
        registry = std::make_unique<cEffectsManager>();
        root = new cView(nullptr);
        root->show();
        root->enable();
    }
    void TearDown() override
    {
        // TearDown also runs after a skip, when there is no root. Otherwise the views go first,
        // then the prototypes, then what the scavenger holds; only after that must the draw list
        // be empty, and only then does the base close down.
        if (root)
            discard(root);
        registry.reset();
        cScavenger::freeAll();
        EXPECT_TRUE(UI::getDrawList().empty());
        WindowResourceScratch::TearDown();
    }

    // The box around the lit pixels near the start and their brightest value.
    struct sInk {
        // The box begins inside out, so a frame with nothing lit keeps bottom below top in value,
        // which the tests use to tell that text was drawn.
        Int top = 600, bottom = -1, left = 800, right = -1;
        int brightest = 0;
        Float middleY() const { return (top + bottom) / 2.0f; }
        Float middleX() const { return (left + right) / 2.0f; }
    };
    sInk drawFrame(Float _dt)
    {
        UiTest::runFrame(timer, _dt);
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
        sInk ink;
        // The area takes in the start near (380, 302) and the full rise of 60 above it.
        for (Int y = 200; y < 360; ++y)
            for (Int x = 300; x < 460; ++x) {
                // The lowest byte is blue; for white text on black one channel is enough. The
                // brightest value is taken before the cut at 40, so even ink too faint for the box
                // is noticed.
                const int value = int(pixel(x, y) & 0xFF);
                ink.brightest = std::max(ink.brightest, value);
                if (value <= 40)
                    continue;
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        return ink;
    }

    UiTest::StepTimer timer;
    std::unique_ptr<cEffectsManager> registry;
    cView* root = nullptr;
};

} // namespace

TEST_F(FlyTextPixels, TheTextRisesFadesAndGoes)
{
    seedRandom(1);
    cFlyTextEffect* text = registry->createEffect<cFlyTextEffect>("FlyTextEffect");
    ASSERT_NE(text, nullptr);
    text->setParent(root);
    text->startEffect(Vector2(400.0f, 300.0f), L"HHHH");
    // Seed 1 puts the start at about (380.05, 302.54).
    const sInk first = drawFrame(0.0f);
    ASSERT_GT(first.bottom, first.top) << "the text is drawn";
    EXPECT_NEAR(first.middleX(), 380.0f, 3.0f);
    EXPECT_NEAR(first.middleY(), 302.5f, 3.0f);
    EXPECT_GT(first.brightest, 240);

    sInk half;
    // Five frames of 0.1 s reach half the lifetime, which puts the middle near y 272.5.
    for (int i = 0; i < 5; ++i)
        half = drawFrame(0.1f);
    ASSERT_GT(half.bottom, half.top);
    EXPECT_NEAR(half.middleY(), first.middleY() - 30.0f, 2.0f) << "half of its rise of 60";
    EXPECT_NEAR(half.middleX(), first.middleX(), 1.0f);
    // Alpha 1 - 0.5² = 0.75 of full white.
    EXPECT_NEAR(half.brightest, 191, 12);

    sInk gone;
    for (int i = 0; i < 5; ++i)
        gone = drawFrame(0.1f);
    // An exact zero: nothing at all may be left in the area, not even a faint trace.
    EXPECT_EQ(gone.brightest, 0) << "ended with its lifetime";
    EXPECT_FALSE(viewLivesAt(text));
}

TEST_F(FlyTextPixels, TheShippedScoreTextReadsOverALightPiece)
{
    // A white patch as bright as the pearl piece, under the text.
    auto* patch = new cPicture(root);
    patch->setPicture(String("pixel.png"));
    patch->setSize(Vector2(240.0f, 120.0f));
    patch->setPosition(Vector2(380.0f, 280.0f));
    patch->setDeep(20.0f);
    patch->show();
    patch->enable();
    cFlyTextEffect* text = registry->createEffect<cFlyTextEffect>("ShippedFlyText");
    ASSERT_NE(text, nullptr);
    text->setParent(root);
    // No seed is set in this test, so it relies on no exact place and only counts pixels in an
    // area around the start.
    text->startEffect(Vector2(380.0f, 280.0f), L"+30");
    UiTest::runFrame(timer, 0.0f);
    graphics->beginRender();
    UI::drawControls();
    graphics->endRender();
    int dark = 0, gold = 0;
    for (Int y = 240; y < 320; ++y)
        for (Int x = 300; x < 460; ++x) {
            const ULong p = pixel(x, y);
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            // Each comparison adds 1 or 0. The white patch counts as neither: it is too bright for
            // dark, and its blue is too high for gold.
            dark += r < 60 && g < 60 && b < 60;
            gold += r > 220 && g > 190 && b < 190;
        }
    EXPECT_GT(dark, 60) << "an outline rings the letters";
    EXPECT_GT(gold, 60) << "the letters themselves are gold";
}
