// Controls drawn by the draw pass into a real 800×600 window and read back: a
// textured, turned and tinted quad, a frame sheet that a picture plays, a tiled
// border, and a lit skinned mesh.
// Skipped where there is no display.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/MeshFiles.h"
#include "unit/support/WindowResourceScratch.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/resources/cResourceManager.h"

#include <cstdio>

using namespace Engine;
using namespace TestSupport;

namespace {

class ControlPixels : public WindowResourceScratch {
public:
    void SetUp() override
    {
        WindowResourceScratch::SetUp();
        if (IsSkipped())
            return;
        // Top half red, bottom half green.
        sPixels halves = solid(8, 8, 0xFF00FF00);
        for (UInt i = 0; i < 32; ++i)
            halves.argb[i] = 0xFFFF0000;
        putData("ui/halves.png", pngFile(halves));
        // Four 4 × 4 frames side by side: red, green, blue, white.
        sPixels sheet = solid(16, 4, 0);
        const ULong colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        for (UInt y = 0; y < 4; ++y)
            for (UInt x = 0; x < 16; ++x)
                sheet.argb[y * 16 + x] = colours[x / 4];
        putData("fx/sheet.png", pngFile(sheet));
        // A frame: red edges 8 texels wide around a green middle.
        sPixels frame = solid(32, 32, 0xFFFF0000);
        for (UInt y = 8; y < 24; ++y)
            for (UInt x = 8; x < 24; ++x)
                frame.argb[y * 32 + x] = 0xFF00FF00;
        putData("ui/frame.png", pngFile(frame));
        putData("fx/square.mesh", squareMeshFile());
        putData("fx/place.anim", placeAnimationFile());
        oneDirectionalLight(DXColor(0.5f, 1.0f, 0.25f, 1.0f), Vector3(0, 0, 1));
        startAll();
    }

    void TearDown() override
    {
        root.reset();
        WindowResourceScratch::TearDown();
    }

    // A picture under the root, loaded from the attributes.
    cPicture* picture(ATTRIBUTE_MAP _attributes)
    {
        cPicture* made = new cPicture(root.get());
        UiTest::FakeXML xml(std::move(_attributes));
        made->loadXML(&xml);
        return made;
    }

    void drawFrame()
    {
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
    }

    UiTest::StepTimer timer;
    std::unique_ptr<cView> root = std::make_unique<cView>(nullptr);
};

} // namespace

TEST_F(ControlPixels, TexturedQuadIsTurnedAndTinted)
{
    root->show();
    picture({{L"Visible", L"1"},
             {L"Picture", L"ui/halves.png"},
             {L"position", L"400,300"},
             {L"size", L"100,50"},
             {L"angle", L"90"},
             {L"color", L"80FFFF"}});
    drawFrame();
    // Turned by 90 degrees the quad spans x 375..425 and y 250..350, and the
    // texture's top half lies on the left.
    EXPECT_TRUE(nearRgb(pixel(385, 300), 0x800000, 3));
    EXPECT_TRUE(nearRgb(pixel(415, 300), 0x00FF00, 3));
    EXPECT_TRUE(nearRgb(pixel(400, 260), 0x800000, 3) || nearRgb(pixel(400, 260), 0x00FF00, 3));
    EXPECT_TRUE(nearRgb(pixel(360, 300), 0x000000, 3));
    EXPECT_TRUE(nearRgb(pixel(400, 240), 0x000000, 3));
}

TEST_F(ControlPixels, PlayingPictureShowsItsFramesInTurn)
{
    root->show();
    root->enable();
    picture({{L"Visible", L"1"},
             {L"Enable", L"1"},
             {L"Picture", L"fx/sheet.png"},
             {L"position", L"200,200"},
             {L"size", L"40,40"},
             {L"PlayAnimation", L"1"},
             {L"frames_count", L"4"},
             {L"anim_columns", L"4"}});
    std::vector<ULong> seen;
    for (Float dt : {0.125f, 0.25f, 0.25f, 0.25f, 0.25f}) {
        UiTest::runFrame(timer, dt);
        drawFrame();
        seen.push_back(pixel(200, 200));
    }
    const ULong expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF0000};
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(nearRgb(seen[i], expected[i], 3)) << "frame " << i;
}

TEST_F(ControlPixels, DialsAndBarsDrawOnlyTheirFraction)
{
    root->show();
    // A quarter clockwise from twelve o'clock: the upper right quadrant, red.
    cProgressRadial* dial = new cProgressRadial(root.get());
    UiTest::FakeXML dialXml({{L"Visible", L"1"},
                             {L"Picture", L"ui/halves.png"},
                             {L"position", L"200,300"},
                             {L"size", L"100,100"},
                             {L"clockwise", L"1"},
                             {L"increase", L"1"}});
    dial->loadXML(&dialXml);
    dial->setValue(0.25f);
    // The lower (green) half of a bar 100 wide, filled to 30 from its left edge.
    cProgressFloat* bar = new cProgressFloat(root.get());
    UiTest::FakeXML barXml({{L"Visible", L"1"},
                            {L"Picture", L"ui/halves.png"},
                            {L"position", L"500,300"},
                            {L"size", L"100,40"},
                            {L"Side", L"1"},
                            {L"ProgressCurrentValue", L"30"}});
    bar->loadXML(&barXml);
    drawFrame();
    EXPECT_TRUE(nearRgb(pixel(220, 280), 0xFF0000, 3));
    EXPECT_TRUE(nearRgb(pixel(180, 280), 0x000000, 3));
    EXPECT_TRUE(nearRgb(pixel(220, 320), 0x000000, 3));
    EXPECT_TRUE(nearRgb(pixel(460, 310), 0x00FF00, 3));
    EXPECT_TRUE(nearRgb(pixel(460, 290), 0xFF0000, 3));
    EXPECT_TRUE(nearRgb(pixel(490, 310), 0x000000, 3));
}

TEST_F(ControlPixels, TilesOfABorderShowNothingOfTheEdgesAroundThem)
{
    root->show();
    cBorder* border = new cBorder(root.get());
    UiTest::FakeXML xml({{L"Visible", L"1"},
                         {L"Picture", L"ui/frame.png"},
                         {L"position", L"400,300"},
                         {L"size", L"200,100"},
                         {L"sliceTopLeft", L"8,8"},
                         {L"sliceBottomRight", L"8,8"},
                         {L"tileMiddle", L"1"},
                         {L"tileTop", L"1"}});
    border->loadXML(&xml);
    drawFrame();
    // The middle runs from x 308 to 492, a dozen tiles: green all along.
    int seams = 0;
    for (Int x = 310; x < 490; ++x)
        seams += !nearRgb(pixel(x, 300), 0x00FF00, 24);
    EXPECT_EQ(seams, 0);
    // The tiled top edge stays red all along, and the corners too.
    int breaks = 0;
    for (Int x = 310; x < 490; ++x)
        breaks += !nearRgb(pixel(x, 253), 0xFF0000, 24);
    EXPECT_EQ(breaks, 0);
    EXPECT_TRUE(nearRgb(pixel(303, 253), 0xFF0000, 24));
}

TEST_F(ControlPixels, MeshControlDrawsItsLitSkinnedMesh)
{
    root->show();
    // The square is made in screen axes: the scale undoes the turn into them.
    picture({{L"Visible", L"1"},
             {L"Mesh", L"fx/square.mesh"},
             {L"Animation", L"fx/place.anim"},
             {L"LightingEnable", L"1"},
             {L"EmissiveColor", L"000000"},
             {L"scale", L"1,-1,-1"},
             {L"position", L"50,200"}});
    drawFrame();
    // Stretched from the left bone at x 150 to the right one at x 400, y 300..350,
    // lit by the light's colour.
    EXPECT_TRUE(nearRgb(pixel(160, 325), 0x80FF40, 3));
    EXPECT_TRUE(nearRgb(pixel(390, 325), 0x80FF40, 3));
    EXPECT_TRUE(nearRgb(pixel(140, 325), 0x000000));
    EXPECT_TRUE(nearRgb(pixel(410, 325), 0x000000));
    EXPECT_TRUE(nearRgb(pixel(250, 360), 0x000000));
}
