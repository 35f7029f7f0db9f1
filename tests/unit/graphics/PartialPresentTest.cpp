// What the renderer shows of a frame: a frame that changed a little shows only
// the rectangles that changed (the window keeps the rest from before), a still
// frame shows nothing, and a frame drawn whole (the first, or one the window
// system asked for) shows everything.

#include "unit/graphics/GraphicsTestFixture.h"

#include <algorithm>
#include <cstring>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

cTexture* const kNoTexture = nullptr;

class PartialPresent : public GraphicsFixture {
public:
    void SetUp() override
    {
        make();
        device().keepsPicture = true;
        graphics->setPictureKept(true);
        ASSERT_TRUE(graphics->isPictureKept());
    }

    // A screen-filling backdrop, a small square at `_x` near the top left and
    // one at `_far_x` near the bottom right. Returns the presents the frame's
    // start made: they show the frame before.
    std::vector<sDeviceCall> frame(Float _x, Float _far_x = 650)
    {
        device().calls.clear();
        graphics->beginRender();
        std::vector<sDeviceCall> shown = device().named("present");
        for (const sDeviceCall& call : device().named("presentRects"))
            shown.push_back(call);
        graphics->render(quad(0, 0, 800, 600, 0xFF102030), kNoTexture, RT_OPAQUE, 0);
        graphics->render(quad(_x, 100, 50, 50, 0xFFFF0000), kNoTexture, 0, 0);
        graphics->render(quad(_far_x, 450, 50, 50, 0xFF00FF00), kNoTexture, 0, 0);
        graphics->endRender();
        return shown;
    }

    void drawUnderTheBackdrop();
};

} // namespace

TEST_F(PartialPresent, OnlyTheChangedRectangleIsShown)
{
    frame(100);
    // The first frame is shown whole.
    std::vector<sDeviceCall> shown = frame(120);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("present", shown[0].name);

    // The square moved 20 pixels: the rectangle holds where it was and where it is, little more.
    shown = frame(120);
    ASSERT_EQ(1u, shown.size());
    ASSERT_EQ("presentRects", shown[0].name);
    const std::vector<ULong>& r = shown[0].args;
    ASSERT_EQ(4u, r.size());
    EXPECT_LE(r[0], 100u);
    EXPECT_LE(r[1], 100u);
    EXPECT_GE(r[0] + r[2], 170u);
    EXPECT_GE(r[1] + r[3], 150u);
    EXPECT_LT(r[2] * r[3], 100u * 70u) << "the rectangle reaches far beyond the change";
}

TEST_F(PartialPresent, AStillFrameShowsNothingAndAnAskedForFrameShowsAll)
{
    frame(100);
    frame(100);
    // The second frame equals the first: nothing was composed, nothing is shown.
    EXPECT_TRUE(frame(100).empty());

    // The window system asked: the frame is drawn whole and shown whole at once,
    // although its list equals the last one's.
    graphics->redrawAll();
    frame(100);
    EXPECT_EQ(1u, device().count("present"));
    EXPECT_EQ(0u, device().count("presentRects"));
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, graphics->getLastRedraw());

    // A device that keeps no picture shows every frame whole.
    device().keepsPicture = false;
    graphics->setPictureKept(false);
    frame(100);
    frame(120);
    const std::vector<sDeviceCall> shown = frame(120);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("present", shown[0].name);
}

TEST_F(PartialPresent, AFrameAskedToBePresentedAtOnceShowsItselfAsItEnds)
{
    frame(100);
    frame(120);
    frame(120);
    // A paused game's last step: no frame follows to present it, so it is
    // shown as it ends, only where it changed.
    graphics->presentFrameAtOnce();
    device().calls.clear();
    EXPECT_TRUE(frame(140).empty()) << "nothing was pending";
    const std::vector<sDeviceCall> shown = device().named("presentRects");
    ASSERT_EQ(1u, shown.size()) << "the frame is not shown as it ends";
    const std::vector<ULong>& r = shown[0].args;
    ASSERT_EQ(4u, r.size());
    EXPECT_LE(r[0], 120u);
    EXPECT_GE(r[0] + r[2], 190u);
    EXPECT_EQ(0u, device().count("present"));
    EXPECT_TRUE(frame(140).empty()) << "the frame was shown again";

    // A frame that draws nothing new has nothing to show: the frame after it
    // is shown as frames are, when the next begins.
    graphics->presentFrameAtOnce();
    EXPECT_TRUE(frame(140).empty());
    frame(160);
    EXPECT_EQ(0u, device().count("present") + device().count("presentRects"));
    EXPECT_EQ(1u, frame(160).size());
}

TEST_F(PartialPresent, ChangesFarApartAreShownAsRectanglesOfTheirOwn)
{
    frame(100, 650);
    frame(120, 630);
    // Both squares moved 20 pixels, one at each end of the screen: two small
    // rectangles, not the one around both that would hold most of the screen.
    const std::vector<sDeviceCall> shown = frame(120, 630);
    ASSERT_EQ(1u, shown.size());
    ASSERT_EQ("presentRects", shown[0].name);
    const std::vector<ULong>& r = shown[0].args;
    ASSERT_EQ(8u, r.size());
    ULong area = 0;
    for (size_t i = 0; i < r.size(); i += 4) {
        area += r[i + 2] * r[i + 3];
        const Bool middle = r[i] <= 400 && r[i] + r[i + 2] > 400 && r[i + 1] <= 300 && r[i + 1] + r[i + 3] > 300;
        EXPECT_FALSE(middle) << "a rectangle reaches the untouched middle of the screen";
    }
    EXPECT_LT(area, 2u * 100u * 70u);
}

TEST_F(PartialPresent, ARectangleTheDeviceCannotScissorHasTheFrameDrawnWhole)
{
    frame(100, 650);
    frame(120, 630);
    // Two rectangles far apart; the device takes the first one's scissor only.
    device().scissorsLeft = 1;
    frame(140, 610);
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, graphics->getLastRedraw());
    const std::vector<sDeviceCall> shown = frame(140, 610);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("present", shown[0].name);
}

// The device lost the picture by itself (a black frame shown as the window
// changed size, before its event reached the game): between two frames, or as
// a frame's first part began drawing. The frame is drawn and shown whole.
TEST_F(PartialPresent, APictureTheDeviceLostIsDrawnWhole)
{
    for (const Bool asThePartsBegin : {false, true}) {
        SCOPED_TRACE(asThePartsBegin ? "as the parts begin" : "between frames");
        frame(100);
        frame(120);
        ASSERT_EQ(cFrameDiff::REDRAW_PART, graphics->getLastRedraw());
        if (asThePartsBegin)
            device().loseAtNextClear = true;
        else
            ++device().losses;
        frame(140);
        EXPECT_EQ(cFrameDiff::REDRAW_ALL, graphics->getLastRedraw());
        const std::vector<sDeviceCall> shown = frame(140);
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ("present", shown[0].name);
    }
}

// In a window, and full screen where the picture is shown fitted between black
// bars: the backdrop covers the whole logical picture, which is what counts.
TEST_F(PartialPresent, ChangesUnderTheScreenCoveringBackdropDrawNothing)
{
    for (const Bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "in a window");
        if (fullScreen) {
            window.desktopWidth = 1920;
            window.desktopHeight = 1080;
            graphics.reset(); // writes its mode back to the settings
            settings.bools[{"graphics", "fullscreen"}] = true;
            make();
            ASSERT_TRUE(graphics->isFullscreen());
            device().keepsPicture = true;
            graphics->setPictureKept(true);
            ASSERT_TRUE(graphics->isPictureKept());
        }
        drawUnderTheBackdrop();
    }
}

void PartialPresent::drawUnderTheBackdrop()
{
    // A sprite animating under an opaque backdrop that fills the screen (as a
    // particle run drawn before the level's backdrop): no pixel of it shows.
    const auto covered = [&](Float _x) {
        device().calls.clear();
        graphics->beginRender();
        graphics->render(quad(_x, 300, 40, 40, 0xFFFFFFFF), kNoTexture, 0, 0);
        graphics->render(quad(0, 0, 800, 600, 0xFF102030), kNoTexture, RT_OPAQUE, 0);
        graphics->render(quad(100, 100, 50, 50, 0xFFFF0000), kNoTexture, 0, 0);
        graphics->endRender();
    };
    covered(100);
    for (Float x : {110.0f, 120.0f, 130.0f}) {
        covered(x);
        EXPECT_EQ(cFrameDiff::REDRAW_NONE, graphics->getLastRedraw()) << x;
    }
    EXPECT_EQ(0u, device().count("presentRects"));
}

TEST_F(PartialPresent, AStillFrameSendsNothingToTheDevice)
{
    frame(100);
    frame(100);
    const ULongLong sent = device().bytesSent;
    frame(100);
    EXPECT_EQ(sent, device().bytesSent);
    frame(120);
    EXPECT_GT(device().bytesSent, sent);
}

TEST_F(PartialPresent, APartUnderAScreenCoveringPictureIsNotClearedToTheClearColour)
{
    // A clear of part of the screen costs a software rasterizer what a layer of
    // pixels does; under an opaque picture over the whole screen no pixel keeps
    // the clear colour. Where the backdrop leaves a strip, the part is cleared.
    struct sCase {
        const char* what;
        Float backdropHeight;
        Bool clearsColour;
    };
    const sCase cases[] = {{"a backdrop covering the screen", 600, false}, {"a backdrop leaving a strip", 590, true}};
    for (const sCase& c : cases) {
        const auto draw = [&](Float _x) {
            device().calls.clear();
            graphics->beginRender();
            graphics->render(quad(0, 0, 800, c.backdropHeight, 0xFF102030), kNoTexture, RT_OPAQUE, 0);
            graphics->render(quad(_x, 100, 50, 50, 0xFFFF0000), kNoTexture, 0, 0);
            graphics->endRender();
        };
        for (Float x : {100.0f, 120.0f, 140.0f})
            draw(x);
        ASSERT_EQ(cFrameDiff::REDRAW_PART, graphics->getLastRedraw()) << c.what;
        Bool colour = false;
        const std::vector<sDeviceCall> clears = device().named("clear");
        ASSERT_FALSE(clears.empty()) << c.what;
        for (const sDeviceCall& call : clears)
            colour = colour || (call.args[0] & CLEAR_TARGET) != 0;
        EXPECT_EQ(c.clearsColour, colour) << c.what;
    }
}

TEST_F(PartialPresent, APartDrawsOnlyTheTrianglesMeetingIt)
{
    // A row of forty squares drawn with one state, one of which blinks, and a
    // stencil pass over the whole row: each part draws the few triangles in it,
    // the stencil pass too, not the whole row scissored away.
    const auto draw = [&](Bool _lit) {
        device().calls.clear();
        graphics->beginRender();
        graphics->render(quad(0, 0, 800, 600, 0xFF102030), kNoTexture, RT_OPAQUE, 0);
        graphics->render(quad(0, 200, 800, 40, 0xFFFFFFFF), kNoTexture, RT_MASK_WRITE | RT_MASK_CLEAR | RT_INVISIBLE,
                         0);
        for (int i = 0; i < 40; ++i)
            graphics->render(quad(Float(20 * i), 200, 16, 16, i == 17 && _lit ? 0xFFFFFF00 : 0xFF4060A0),
                             kNoTexture, RT_MASK_TEST, 0);
        graphics->endRender();
    };
    draw(false);
    draw(false);
    draw(true);
    ASSERT_EQ(cFrameDiff::REDRAW_PART, graphics->getLastRedraw());
    ASSERT_EQ(1u, graphics->getLastDirty().size());
    const std::vector<sDeviceCall> draws = device().named("drawIndexedPrimitive");
    ASSERT_FALSE(draws.empty());
    ULong triangles = 0;
    for (const sDeviceCall& call : draws)
        triangles += call.args[4];
    // The lit square's two, a neighbour's two at most on either side, the
    // stencil pass's two, and the backdrop's if it is not left out.
    EXPECT_LE(triangles, 10u);
}

TEST_F(PartialPresent, TwoChangesJoinUnlessPicturesAreStackedBetweenThem)
{
    // Two squares blink together a square apart. Between them over the bare
    // backdrop one part is cheaper than two; under a stack of translucent
    // pictures the gap costs more than a second part does.
    const auto draw = [&](Bool _lit, int _stacked) {
        graphics->beginRender();
        graphics->render(quad(0, 0, 800, 600, 0xFF102030), kNoTexture, RT_OPAQUE, 0);
        // Each in a state of its own, so each is a chunk of its own.
        for (int i = 0; i < _stacked; ++i)
            graphics->render(quad(80, 80, 200, 80, 0x20FFFFFF), kNoTexture, i % 2 ? RT_LINEAR : RT_ALPHA_CUT, 0);
        const ULong colour = _lit ? 0xFFFFFF00 : 0xFF4060A0;
        graphics->render(quad(100, 100, 40, 40, colour), kNoTexture, 0, 0);
        graphics->render(quad(180, 100, 40, 40, colour), kNoTexture, 0, 0);
        graphics->endRender();
    };
    // The gap, 40 x 40 and a pixel's margin, under enough pictures to cost more than a pass.
    const int deep = int(cDirtyRects::kPassCost / (38 * 42)) + 1;
    for (const int stacked : {0, deep}) {
        draw(false, stacked);
        draw(false, stacked);
        draw(true, stacked);
        ASSERT_EQ(cFrameDiff::REDRAW_PART, graphics->getLastRedraw()) << stacked;
        EXPECT_EQ(stacked ? 2u : 1u, graphics->getLastDirty().size()) << stacked << " pictures stacked";
    }
}

TEST_F(PartialPresent, ChangesDrawnAsOnePartAreShownApart)
{
    // Two squares blink a square apart over the bare backdrop: one part draws
    // both and the gap, whose pixels come out as they were, so the present
    // shows the two squares alone (a full-screen present scales every pixel it shows).
    const auto draw = [&](Bool _lit) {
        device().calls.clear();
        graphics->beginRender();
        std::vector<sDeviceCall> shown = device().named("presentRects");
        graphics->render(quad(0, 0, 800, 600, 0xFF102030), kNoTexture, RT_OPAQUE, 0);
        const ULong colour = _lit ? 0xFFFFFF00 : 0xFF4060A0;
        graphics->render(quad(100, 100, 40, 40, colour), kNoTexture, 0, 0);
        graphics->render(quad(180, 100, 40, 40, colour), kNoTexture, 0, 0);
        graphics->endRender();
        return shown;
    };
    draw(false);
    draw(false);
    draw(true);
    ASSERT_EQ(cFrameDiff::REDRAW_PART, graphics->getLastRedraw());
    ASSERT_EQ(1u, graphics->getLastDirty().size()) << "the gap costs less than a second part";
    const std::vector<sDeviceCall> shown = draw(true);
    ASSERT_EQ(1u, shown.size());
    const std::vector<ULong>& r = shown[0].args;
    ASSERT_EQ(8u, r.size()) << "the squares are not shown as two rectangles";
    for (size_t i = 0; i < r.size(); i += 4) {
        EXPECT_LE(r[i + 2], 44u);
        EXPECT_FALSE(r[i] < 160 && r[i] + r[i + 2] > 160) << "a rectangle holds the middle of the gap";
    }
}

TEST_F(PartialPresent, APartDrawsTrianglesTheDeviceWasSent)
{
    // A part draws the triangles meeting it from indices placed after the
    // frame's: those too must reach the device, not just lie in the memory the
    // batch was written into.
    frame(100);
    frame(100);
    device().draws.clear();
    frame(120);
    ASSERT_EQ(cFrameDiff::REDRAW_PART, graphics->getLastRedraw());
    ASSERT_EQ(1u, graphics->getLastDirty().size());
    const sPixelRect part = graphics->getLastDirty()[0];
    ASSERT_FALSE(device().draws.empty());

    const UInt16* indices = reinterpret_cast<const UInt16*>(bufferBytes(device().state.indices));
    const UInt sentIndices = bufferSentBytes(device().state.indices) / UInt(sizeof(UInt16));
    const Byte* vertices = bufferBytes(device().state.stream);
    const UInt sentVertexBytes = bufferSentBytes(device().state.stream);
    ULong triangles = 0;
    for (const SnapshotDevice::sDraw& d : device().draws) {
        ASSERT_LE(d.startIndex + d.primitiveCount * 3, sentIndices) << "a part draws indices never sent";
        triangles += d.primitiveCount;
        for (ULong t = 0; t < d.primitiveCount; ++t) {
            Float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (ULong k = 0; k < 3; ++k) {
                const size_t at = (size_t(d.baseVertexIndex) + indices[d.startIndex + t * 3 + k]) * d.stride;
                ASSERT_LE(at + d.stride, sentVertexBytes) << "a part draws vertices never sent";
                Float xy[2];
                std::memcpy(xy, vertices + at, sizeof(xy));
                left = std::min(left, xy[0]);
                right = std::max(right, xy[0]);
                top = std::min(top, xy[1]);
                bottom = std::max(bottom, xy[1]);
            }
            EXPECT_TRUE(left < part.right && right > part.left && top < part.bottom && bottom > part.top)
                << "a triangle over (" << left << ", " << top << ")-(" << right << ", " << bottom
                << ") drawn in the part it misses";
        }
    }
    // The backdrop's two and the moved square's two; the far square misses the part.
    EXPECT_EQ(4u, triangles);
}
