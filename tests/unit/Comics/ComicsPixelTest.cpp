// A comics scene drawn into a real window and read back: once the opening
// fade has cleared, the camera's zoom draws a picture twice as large and
// twice as far from the camera's centre. Skipped where there is no display.

#include "unit/Ui/UiTestSupport.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/WindowResourceScratch.h"

#include "Comics/cComics.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/resources/cResourceManager.h"

using namespace Engine;
using namespace TestSupport;

namespace {

// Draws one scene through the real graphics and compares single pixels with the expected colours.
// SetUp writes a black background, a black fade above it and a red panel seen by a camera at scale
// 2. The test loads the scenes, starts the story and calls drawFrame, which steps the UI by 0.05 s
// before drawing, so the fade's progress depends on the number of frames and not on real time.
class ComicsPixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check startAll
        // would run with no display.
        if (IsSkipped())
            return;
        putData("black.png", pngFile(solid(4, 4, 0xFF000000)));
        putData("panel.png", pngFile(solid(8, 8, 0xFFFF0000)));
        putData("comics/comics.xml", R"(<?xml version="1.0"?>
<Comics>
 <Background><Back Picture="black.png" position="400,300" size="800,600" deep="1" Visible="1"/></Background>
 <NextButton position="700,560" size="100,40" deep="50"/>
 <Fade Picture="black.png" position="400,300" size="800,600" deep="900" Visible="1" Enable="1"/>
 <Comics1>
  <Scene1 TimeShowing="30">
   <Pictures><P Picture="panel.png" position="500,300" size="40,40" deep="20" Resize="1"/></Pictures>
   <Cameras><p1 pos="400,300" scale="2"/></Cameras>
  </Scene1>
 </Comics1>
</Comics>
)");
        startAll();
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when no screen was made. The screen goes
        // first, so that the draw list can be checked empty before the window is closed.
        if (cComics::exists())
            delete cComics::getInstance();
        cScavenger::freeAll();
        EXPECT_TRUE(UI::getDrawList().empty());
        WindowResourceScratch::TearDown();
    }

    void drawFrame()
    {
        UiTest::runFrame(timer, 0.05f);
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
    }

    UiTest::StepTimer timer;
};

} // namespace

TEST_F(ComicsPixels, TheZoomedPictureShowsOnceTheFadeHasCleared)
{
    cComics* screen = new cComics(0);
    screen->loadScenes();
    screen->startComics();
    drawFrame();
    // The tolerance is 48 here and 8 later, as one 0.05 s step may already let a little red
    // through the fade.
    EXPECT_TRUE(nearRgb(pixel(600, 300), 0x000000, 48)) << "still behind the fade: " << std::hex << pixel(600, 300);

    for (int i = 0; i < 10; ++i)
        drawFrame();
    // At scale 2 around (400, 300): centred on (600, 300), 80 pixels wide.
    for (auto [x, y] : {std::pair{600, 300}, std::pair{563, 300}, std::pair{637, 337}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_TRUE(nearRgb(pixel(x, y), 0xFF0000, 8)) << std::hex << pixel(x, y);
    }
    // The panel spans x from 560 to 640, so 555 and 645 lie just outside it. At (500, 300) it
    // would show if the zoom were not applied.
    for (auto [x, y] : {std::pair{500, 300}, std::pair{555, 300}, std::pair{645, 300}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_TRUE(nearRgb(pixel(x, y), 0x000000, 8)) << std::hex << pixel(x, y);
    }
}
