// Effects drawn by the draw pass into a real window and read back: a flare that
// sweeps over a picture and is seen only where the picture wrote the stencil,
// and the shipped flying crystal crossing the screen to its target. Skipped
// where there is no display.

#include "unit/Ui/UiTestSupport.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/WindowResourceScratch.h"

#include "Effects/cEffectsManager.h"
#include "Effects/cMaskedFlareEffect.h"
#include "Effects/cMoveZoomEffect.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/graphics/iGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"

using namespace Engine;
using namespace TestSupport;
namespace fs = std::filesystem;

namespace {

class EffectPixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        if (IsSkipped())
            return;
        // The mask: the left half opaque green, the right half fully transparent.
        sPixels mask = solid(8, 8, 0x00000000);
        for (UInt y = 0; y < 8; ++y)
            for (UInt x = 0; x < 4; ++x)
                mask.argb[y * 8 + x] = 0xFF00FF00;
        putData("fx/mask.png", pngFile(mask));
        putData("fx/flare.png", pngFile(solid(4, 4, 0xFFFF0000)));
        const std::string layout =
            "<Logo Picture=\"fx/mask.png\" position=\"400,300\" size=\"200,100\" RenderType=\""
            + std::to_string(RT_MASK_CLEAR | RT_MASK_WRITE) + "\" Visible=\"1\" Enable=\"1\" deep=\"1\""
            " StartPosition=\"300,300\" EndPosition=\"500,300\" Speed=\"200\" Play=\"1\" Period=\"100\">"
            "<Flare Picture=\"fx/flare.png\" size=\"20,100\" deep=\"2\" Enable=\"1\" RenderType=\""
            + std::to_string(RT_MASK_TEST) + "\"/></Logo>";
        putData("ui/layout.xml", "<Layout>" + layout + "</Layout>");
        for (const char* folder : {"effects", "textures"})
            fs::copy(fs::path(SHIPPED_DATA_DIR) / folder, data / folder, fs::copy_options::recursive);
        startAll();
        root = new cView(nullptr);
        root->show();
        root->enable();
    }

    void TearDown() override
    {
        if (root)
            discard(root);
        cScavenger::freeAll();
        EXPECT_TRUE(UI::getDrawList().empty());
        WindowResourceScratch::TearDown();
    }

    void drawFrame(Float _dt)
    {
        UiTest::runFrame(timer, _dt);
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
    }

    static bool isBlack(ULong _pixel) { return nearRgb(_pixel, 0x000000, 8); }
    // Mostly the crystal's light blue over black.
    static bool isCrystal(ULong _pixel)
    {
        const int r = (_pixel >> 16) & 0xFF, g = (_pixel >> 8) & 0xFF, b = _pixel & 0xFF;
        return b > 0xA0 && g > 0x80 && r < b;
    }

    UiTest::StepTimer timer;
    cView* root = nullptr;
};

int crystalsCame = 0;
void crystalCame(cMoveZoomEffect::cDynamicPicture* _self)
{
    ++crystalsCame;
    discard(_self);
}

} // namespace

TEST_F(EffectPixels, AFlareSweepsOverThePictureOnlyWhereItsStencilIs)
{
    auto* logo = new cMaskedFlareEffect(root);
    iXML* element = nullptr;
    ASSERT_TRUE(resources->getXML("ui/layout.xml")->get("Logo", element));
    logo->loadXML(element);

    // The first run starts in the first frame; the flare is 1/2 s into its 1 s sweep after 0.5 s.
    drawFrame(0.01f);
    std::vector<std::pair<ULong, ULong>> seen; // (flare's centre, 60 pixels right of it)
    for (int i = 0; i < 9; ++i) {
        drawFrame(0.1f);
        const Float x = 300 + 200 * (0.1f * (i + 1));
        seen.push_back({pixel(Int(x), 300), pixel(Int(x) + 60, 300)});
    }
    // Frames 0..3: the flare over the opaque half (x 310..340), its right neighbour green or masked-off;
    // from frame 5 (x 400 on) it is over the transparent half and masked away.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(nearRgb(seen[i].first, 0xFF0000, 8)) << "frame " << i << " " << std::hex << seen[i].first;
    for (int i = 5; i < 9; ++i)
        EXPECT_TRUE(isBlack(seen[i].first)) << "frame " << i << " " << std::hex << seen[i].first;
    EXPECT_TRUE(nearRgb(pixel(350, 300), 0x00FF00, 8)) << "the picture itself is drawn";
    EXPECT_TRUE(isBlack(pixel(400, 200))) << "nothing above the picture";
    drawFrame(0.2f);
    EXPECT_TRUE(isBlack(pixel(500, 300)));
    EXPECT_TRUE(nearRgb(pixel(310, 300), 0x00FF00, 8)) << "the sweep has ended and gone";
}

TEST_F(EffectPixels, TheShippedCrystalFliesToItsPointSwellingOnTheWay)
{
    crystalsCame = 0;
    cEffectsManager registry;
    cMoveZoomEffect* crystal = registry.createEffect<cMoveZoomEffect>("FlyCrystal");
    ASSERT_NE(crystal, nullptr);
    crystal->setParent(root);
    crystal->cView::show();
    crystal->setPosition({100, 300});
    crystal->startEffect({600, 300}, crystalCame);

    drawFrame(0.0f);
    EXPECT_TRUE(isCrystal(pixel(100, 300))) << std::hex << pixel(100, 300);
    EXPECT_TRUE(isBlack(pixel(350, 300)));
    for (int i = 0; i < 4; ++i)
        drawFrame(0.1f);
    // Half way and at its largest (56 wide): it covers 20 pixels off its centre, which the base size does not.
    EXPECT_TRUE(isCrystal(pixel(350, 300))) << std::hex << pixel(350, 300);
    EXPECT_FALSE(isBlack(pixel(370, 300))) << std::hex << pixel(370, 300);
    EXPECT_TRUE(isBlack(pixel(100, 300)));
    for (int i = 0; i < 5 && crystalsCame == 0; ++i)
        drawFrame(0.1f);
    EXPECT_EQ(crystalsCame, 1);
    drawFrame(0.0f);
    EXPECT_TRUE(isBlack(pixel(600, 300))) << "discarded on arrival";
}
