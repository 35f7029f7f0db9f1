// What must be drawn again between two frames' draw lists: nothing, a
// rectangle holding every old and new place of what changed, or the whole
// screen where the lists cannot tell.

#include "engine/graphics/kept/cFrameDiff.h"
#include "engine/graphics/iGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Engine;

namespace {

// done() hands these over as raw bytes with sizeof as the stride, so the order and types of the
// fields are the layout being compared.
struct sVertex {
    Float x, y, z;
    ULong color;
    Float u, v;
};

constexpr Int kWidth = 800;
constexpr Int kHeight = 600;

// A frame written the way the renderer writes one: quads of four vertices and
// six indices, runs of equal state.
class FrameBuilder {
public:
    // Starts a run; quads added after it belong to it.
    FrameBuilder& run(const void* _texture = nullptr, ULong _render_type = 0)
    {
        sDrawRun r;
        r.texture = _texture;
        r.renderType = _render_type;
        r.firstVertex = UInt(vertices.size());
        r.firstIndex = UInt(indices.size());
        frame.runs.push_back(r);
        return *this;
    }

    // Adds to the last run, so run() or drawer() must come first. Bit 0 of the corner number picks
    // the right edge, bit 1 the bottom. With the half pixel taken off, quad(100, 200, 40, 40) has
    // corners from 99.5, 199.5 to 139.5, 239.5.
    FrameBuilder& quad(Float _x, Float _y, Float _w, Float _h, ULong _color = 0xFFFFFFFF)
    {
        sDrawRun& r = frame.runs.back();
        // Indices count from the run's own first vertex, not the frame's: a run's second quad
        // starts at 4 wherever the run begins.
        const UInt16 g = UInt16(vertices.size() - r.firstVertex);
        for (int i = 0; i < 4; ++i)
            vertices.push_back({_x + ((i & 1) ? _w : 0.0f) - 0.5f, _y + ((i & 2) ? _h : 0.0f) - 0.5f, 0.0f, _color,
                                Float(i & 1), Float(i >> 1)});
        for (UInt16 k : {0, 2, 1, 1, 2, 3})
            indices.push_back(UInt16(g + k));
        r.vertexCount += 4;
        r.indexCount += 6;
        return *this;
    }

    // A run drawn by another part (a particle run) over the bounds.
    FrameBuilder& drawer(const void* _who, sPixelRect _bounds, Bool _changing)
    {
        sDrawRun r;
        r.drawer = _who;
        r.bounds = _bounds;
        r.changing = _changing;
        r.firstVertex = UInt(vertices.size());
        r.firstIndex = UInt(indices.size());
        frame.runs.push_back(r);
        return *this;
    }

    // Points the frame at the vectors' storage, so call it after the last quad and keep the
    // builder alive while the result is used; a later quad may move that storage. Edits made to
    // the runs beforehand are kept.
    const sDrawFrame& done()
    {
        frame.vertices = reinterpret_cast<const Byte*>(vertices.data());
        frame.vertexStride = UInt(sizeof(sVertex));
        frame.vertexCount = UInt(vertices.size());
        frame.indices = indices.data();
        frame.indexCount = UInt(indices.size());
        return frame;
    }

    sDrawFrame frame;
    std::vector<sVertex> vertices;
    std::vector<UInt16> indices;
};

// Whether every pixel of the rectangle lies in one of the list's rectangles.
Bool holds(const cDirtyRects& _dirty, Int _left, Int _top, Int _right, Int _bottom)
{
    // Going pixel by pixel lets several rectangles cover the area together. Right and bottom are
    // exclusive, so an empty area counts as held.
    for (Int y = _top; y < _bottom; ++y)
        for (Int x = _left; x < _right; ++x)
            if (!_dirty.touches(sPixelRect{x, y, x + 1, y + 1}))
                return false;
    return true;
}

Bool touches(const cDirtyRects& _dirty, Int _left, Int _top, Int _right, Int _bottom)
{
    return _dirty.touches(sPixelRect{_left, _top, _right, _bottom});
}

// The diff remembers the frame last given to compare(), so each call is both a check against the
// previous frame and the starting point for the next. The tests expect dirty to describe the
// latest call alone.
class FrameDiff : public ::testing::Test {
public:
    void SetUp() override { diff.setScreen(kWidth, kHeight); }

    cFrameDiff::eRedraw compare(FrameBuilder& _frame) { return diff.compare(_frame.done(), dirty); }

    // The scene every case starts from: a background run and a run of three tiles.
    static FrameBuilder scene(Float _tile_x = 100.0f, ULong _middle_color = 0xFFFFFFFF)
    {
        FrameBuilder f;
        f.run(&kBackground).quad(0, 0, 800, 100);
        // With the default position this run spans x 100 to 540 and y 200 to 240, gaps included;
        // the background ends at y 100, clear of it.
        f.run(&kTiles).quad(_tile_x, 200, 40, 40).quad(300, 200, 40, 40, _middle_color).quad(500, 200, 40, 40);
        return f;
    }

    static const int kBackground;
    static const int kTiles;
    cFrameDiff diff;
    cDirtyRects dirty;
};

// Textures are told apart by address, so both values may be 0. Taking the addresses is what calls
// for definitions outside the class.
const int FrameDiff::kBackground = 0;
const int FrameDiff::kTiles = 0;

} // namespace

TEST_F(FrameDiff, TheSameListAgainDrawsNothingAndTheFirstDrawsAll)
{
    FrameBuilder first = scene();
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, compare(first));
    EXPECT_TRUE(holds(dirty, 0, 0, kWidth, kHeight));
    for (int i = 0; i < 3; ++i) {
        // Each builder has its own storage and is gone before the next round, so frames must match
        // by content, not by pointers into an earlier one.
        FrameBuilder again = scene();
        EXPECT_EQ(cFrameDiff::REDRAW_NONE, compare(again)) << "frame " << i;
    }
}

TEST_F(FrameDiff, AMovedOrRecolouredTileMarksOnlyWhereItWasAndIs)
{
    FrameBuilder first = scene();
    compare(first);
    FrameBuilder moved = scene(140.0f);
    ASSERT_EQ(cFrameDiff::REDRAW_PART, compare(moved));
    // The tile covered x 100 to 140 and now covers 140 to 180; both places must be marked.
    EXPECT_TRUE(holds(dirty, 100, 200, 180, 240));
    EXPECT_FALSE(touches(dirty, 300, 200, 340, 240));
    EXPECT_FALSE(touches(dirty, 0, 0, 800, 100));

    // Keeps the tile at 140 because the comparison is with moved, not first; only the middle
    // tile's colour differs.
    FrameBuilder faded = scene(140.0f, 0x80FFFFFF);
    ASSERT_EQ(cFrameDiff::REDRAW_PART, compare(faded));
    EXPECT_TRUE(holds(dirty, 300, 200, 340, 240));
    EXPECT_FALSE(touches(dirty, 100, 200, 180, 240));
    EXPECT_FALSE(touches(dirty, 500, 200, 540, 240));
}

// The same vertices drawn with another state (a piece recoloured in place
// through another texture, another blend) look different: all the run covers.
TEST_F(FrameDiff, ARunWhoseStateAloneChangesMarksAllItCovers)
{
    static const int otherTexture = 0;
    struct sCase {
        const char* what;
        void (*change)(sDrawRun&);
    };
    const sCase cases[] = {
        {"another texture", [](sDrawRun& r) { r.texture = &otherTexture; }},
        {"another render type", [](sDrawRun& r) { r.renderType = RT_MULTIPLY; }},
        {"another alpha reference", [](sDrawRun& r) { r.alphaRef = 0x40; }},
    };
    for (const sCase& c : cases) {
        FrameBuilder first = scene();
        // From the second case on, this also replaces the previous case's changed run with the
        // plain scene; its result is not checked.
        compare(first);
        FrameBuilder changed = scene();
        c.change(changed.frame.runs[1]);
        ASSERT_EQ(cFrameDiff::REDRAW_PART, compare(changed)) << c.what;
        // The area includes the gaps between the tiles: the run's whole extent is marked, not
        // three separate squares.
        EXPECT_TRUE(holds(dirty, 100, 200, 540, 240)) << c.what;
        EXPECT_FALSE(touches(dirty, 0, 0, 800, 100)) << c.what;
    }
}

// Text over the frame, unchanged, is on the kept picture; with anything else
// changed the frame is drawn whole, as text is drawn over all of it.
TEST_F(FrameDiff, AFrameWithTextOverItChangesWholeOrNotAtAll)
{
    FrameBuilder first = scene();
    first.frame.key.text = L"hello";
    compare(first);
    FrameBuilder still = scene();
    still.frame.key.text = L"hello";
    EXPECT_EQ(cFrameDiff::REDRAW_NONE, compare(still));
    FrameBuilder moved = scene(140.0f);
    moved.frame.key.text = L"hello";
    // The same move without text redraws only a part.
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, compare(moved));
}

TEST_F(FrameDiff, RunsThatAppearOrVanishMarkAllTheyCover)
{
    FrameBuilder first = scene();
    compare(first);
    // A dialog between the background and the tiles.
    static const int dialog = 0;
    FrameBuilder shown;
    shown.run(&kBackground).quad(0, 0, 800, 100);
    shown.run(&dialog).quad(250, 150, 100, 50);
    // The tiles go from second to third place among the runs, yet must be recognised as unchanged,
    // or the last tile would be marked.
    shown.run(&kTiles).quad(100, 200, 40, 40).quad(300, 200, 40, 40).quad(500, 200, 40, 40);
    ASSERT_EQ(cFrameDiff::REDRAW_PART, compare(shown));
    EXPECT_TRUE(holds(dirty, 250, 150, 350, 200));
    EXPECT_FALSE(touches(dirty, 500, 200, 540, 240));

    // A tile more in a run: the run's old and new extent, and the dialog that went.
    FrameBuilder more = scene();
    // Joins the tiles, the scene's last run, whose lower right corner goes from 540, 240 to 640,
    // 340.
    more.quad(600, 300, 40, 40);
    ASSERT_EQ(cFrameDiff::REDRAW_PART, compare(more));
    EXPECT_TRUE(holds(dirty, 100, 200, 640, 340));
    EXPECT_TRUE(holds(dirty, 250, 150, 350, 200));
    EXPECT_FALSE(touches(dirty, 0, 0, 800, 100));
}

TEST_F(FrameDiff, ParticleRunsCountByTheirBounds)
{
    static const int effect = 0;
    const sPixelRect there{600, 400, 660, 450};
    const sPixelRect later{620, 380, 700, 440};
    FrameBuilder first = scene();
    first.drawer(&effect, there, true);
    compare(first);
    FrameBuilder second = scene();
    second.drawer(&effect, later, true);
    ASSERT_EQ(cFrameDiff::REDRAW_PART, compare(second));
    // The smallest box around both bounds, which takes in pixels that neither covers, such as 600,
    // 380.
    EXPECT_TRUE(holds(dirty, 600, 380, 700, 450));
    EXPECT_FALSE(touches(dirty, 100, 200, 540, 240));

    // Live particles change in place; a run with none drawn does not.
    FrameBuilder live = scene();
    // Identical to the run before it, so the changing flag alone must cause the redraw.
    live.drawer(&effect, later, true);
    EXPECT_EQ(cFrameDiff::REDRAW_PART, compare(live));
    FrameBuilder empty = scene();
    empty.drawer(&effect, sPixelRect(), false);
    EXPECT_EQ(cFrameDiff::REDRAW_PART, compare(empty));
    // The new run has no bounds, so the marked area comes from the old one, where the last
    // particles must be wiped.
    EXPECT_TRUE(holds(dirty, 620, 380, 700, 440));
    FrameBuilder stillEmpty = scene();
    stillEmpty.drawer(&effect, sPixelRect(), false);
    EXPECT_EQ(cFrameDiff::REDRAW_NONE, compare(stillEmpty));
}

TEST_F(FrameDiff, WhatTheListCannotTellDrawsTheWholeFrame)
{
    struct Case {
        const char* what;
        void (*change)(FrameBuilder&);
    };
    static const int mesh = 0;
    // The cases that edit only the key leave runs and vertices equal to the first frame's, so the
    // key alone must force the whole redraw.
    const Case cases[] = {
        {"a mesh or a shader run", [](FrameBuilder& f) { f.run(&mesh).frame.runs.back().opaque = true; }},
        {"a texture's pixels written", [](FrameBuilder& f) { f.frame.key.textureWrites = 1; }},
        {"the picture lost", [](FrameBuilder& f) { f.frame.key.pictureLosses = 1; }},
        {"the picture lost by the device", [](FrameBuilder& f) { f.frame.key.deviceLosses = 1; }},
        {"another clear colour", [](FrameBuilder& f) { f.frame.key.clearColor = 0xFF102030; }},
        {"the triangles drawn as lines", [](FrameBuilder& f) { f.frame.key.wireframe = true; }},
        {"full screen", [](FrameBuilder& f) { f.frame.key.fullscreen = true; }},
        {"another fit to the screen", [](FrameBuilder& f) { f.frame.key.fit.offsetX = 1.0f; }},
        {"another logical area", [](FrameBuilder& f) { f.frame.key.width = 640; }},
        {"text over the frame", [](FrameBuilder& f) { f.frame.key.text = L"a"; }},
        {"the statistics shown", [](FrameBuilder& f) { f.frame.key.statisticsFrame = 1; }},
        {"particles of unknown bounds",
         [](FrameBuilder& f) {
             f.drawer(&mesh, sPixelRect(), true);
             // Sets this apart from a run with nothing drawn, which also has an empty rectangle
             // but needs only a partial redraw at most.
             f.frame.runs.back().boundsKnown = false;
         }},
        {"a stencil clear appearing",
         [](FrameBuilder& f) { f.run(nullptr, RT_MASK_CLEAR | RT_MASK_WRITE).quad(10, 10, 5, 5); }},
        {"a corner not a number",
         [](FrameBuilder& f) {
             f.run(&mesh).quad(10, 10, 5, 5);
             // Ordered comparisons with NaN are false, so an extent built from minimum and maximum
             // could pass over this corner unnoticed.
             f.vertices.back().x = std::numeric_limits<Float>::quiet_NaN();
         }},
        {"a slide moving most of the screen",
         [](FrameBuilder& f) {
             for (sVertex& v : f.vertices)
                 v.y += 3.0f;
             f.vertices[0].x = -0.5f;
             // Pulls the background's fourth corner down from 102.5, so its run reaches from about
             // y 3 to 600 over the full width. Together with its old place, y 0 to 100, that spans
             // the screen.
             f.vertices[3].y = 599.5f;
         }},
    };
    for (const Case& c : cases) {
        cFrameDiff fresh;
        fresh.setScreen(kWidth, kHeight);
        FrameBuilder first = scene();
        fresh.compare(first.done(), dirty);
        FrameBuilder changed = scene();
        c.change(changed);
        EXPECT_EQ(cFrameDiff::REDRAW_ALL, fresh.compare(changed.done(), dirty)) << c.what;
        EXPECT_TRUE(holds(dirty, 0, 0, kWidth, kHeight)) << c.what;
    }
}

TEST_F(FrameDiff, ALostPictureOrANewScreenDrawsAll)
{
    FrameBuilder first = scene();
    compare(first);
    diff.forget();
    FrameBuilder afterForget = scene();
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, compare(afterForget));
    diff.setScreen(1024, 768);
    // The list is the same, but the marked area must now follow the new size, 1024 by 768.
    FrameBuilder afterResize = scene();
    EXPECT_EQ(cFrameDiff::REDRAW_ALL, compare(afterResize));
    EXPECT_TRUE(holds(dirty, 0, 0, 1024, 768));
    FrameBuilder settled = scene();
    EXPECT_EQ(cFrameDiff::REDRAW_NONE, compare(settled));
}

TEST_F(FrameDiff, ChangesOffTheScreenDrawNothing)
{
    FrameBuilder first = scene();
    first.run(nullptr, RT_LINEAR).quad(900, 100, 20, 20);
    compare(first);
    FrameBuilder second = scene();
    // The quad goes from x 900 to 950, both right of the 800-pixel screen. The lists differ, but
    // neither place has a visible pixel.
    second.run(nullptr, RT_LINEAR).quad(950, 100, 20, 20);
    EXPECT_EQ(cFrameDiff::REDRAW_NONE, compare(second));
}
