// A composite button drawn into a real window and read back: its nine-slice
// background keeps the frame's border at its own width on every side, and a
// tag drawn over it comes and goes with `visibleTag`. Skipped where there is
// no display.

#include "unit/Ui/UiTestSupport.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/WindowResourceScratch.h"

#include "Game/cCompositeButton.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cScavenger.h"
#include "engine/resources/cResourceManager.h"

using namespace Engine;
using namespace TestSupport;

namespace {

class CompositeButtonPixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        if (IsSkipped())
            return;
        // A 32 × 32 frame: an 8-pixel red border round a green middle.
        sPixels frame = solid(32, 32, 0xFFFF0000);
        for (UInt y = 8; y < 24; ++y)
            for (UInt x = 8; x < 24; ++x)
                frame.argb[y * 32 + x] = 0xFF00FF00;
        putData("ui/frame.png", pngFile(frame));
        putData("ui/clear.png", pngFile(solid(4, 4, 0x00000000)));
        putData("ui/tag.png", pngFile(solid(4, 4, 0xFF0000FF)));
        putData("ui/button.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Button Picture="ui/clear.png" position="400,300" size="200,100" deep="5" Visible="1" Enable="1">
  <Background>
    <Frame Picture="ui/frame.png" position="400,300" size="200,100" deep="6" sliceTopLeft="8 8" sliceBottomRight="8 8" Visible="1"/>
  </Background>
  <Tags>
    <Tag Picture="ui/tag.png" position="400,300" size="20,20" deep="7" Visible="1"/>
  </Tags>
</Button>
)");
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
        EXPECT_TRUE(cButtonPrototype::getButtonList().empty());
        WindowResourceScratch::TearDown();
    }

    void drawFrame()
    {
        UiTest::runFrame(timer, 0.02f);
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
    }

    UiTest::StepTimer timer;
    cView* root = nullptr;
};

} // namespace

TEST_F(CompositeButtonPixels, TheFrameKeepsItsBorderAndTheTagShowsOverIt)
{
    auto* button = new cCompositeButton(root);
    button->loadXML(resources->getXML("ui/button.xml"));
    drawFrame();

    // The button spans 300..500 × 250..350; its frame's border is 8 pixels on every side.
    for (auto [x, y] : {std::pair{303, 300}, std::pair{496, 300}, std::pair{400, 253}, std::pair{400, 346},
                        std::pair{303, 253}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_TRUE(nearRgb(pixel(x, y), 0xFF0000, 8)) << std::hex << pixel(x, y);
    }
    // A stretched picture would have a border 50 pixels wide here.
    EXPECT_TRUE(nearRgb(pixel(330, 300), 0x00FF00, 8)) << std::hex << pixel(330, 300);
    EXPECT_TRUE(nearRgb(pixel(400, 270), 0x00FF00, 8)) << std::hex << pixel(400, 270);
    EXPECT_TRUE(nearRgb(pixel(290, 300), 0x000000, 8)) << "nothing outside the button";
    EXPECT_TRUE(nearRgb(pixel(400, 300), 0x0000FF, 8)) << "the tag over the frame";

    button->visibleTag(0, false);
    drawFrame();
    EXPECT_TRUE(nearRgb(pixel(400, 300), 0x00FF00, 8)) << std::hex << pixel(400, 300);
}
