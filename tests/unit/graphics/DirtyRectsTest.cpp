// The list of rectangles a frame draws again: rectangles far apart stay apart,
// near or overlapping ones become one, nothing outside the screen is kept, and a
// list that would grow too long folds its newest rectangle into the nearest.
// Once what is drawn where is known, rectangles join where the pixels between
// them, counted once for each layer over them, cost less than a pass.

#include "engine/graphics/kept/cDirtyRects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Engine;

namespace {

const sPixelRect kScreen{0, 0, 800, 600};

// Whether a pixel lies in one of the list's rectangles.
Bool covers(const cDirtyRects& _dirty, Int _x, Int _y)
{
    return _dirty.touches(sPixelRect{_x, _y, _x + 1, _y + 1});
}

} // namespace

TEST(DirtyRects, MergesOnlyWhereTheUnionCostsLittleMore)
{
    struct sCase {
        const char* what;
        sPixelRect a;
        sPixelRect b;
        size_t count;
    };
    const sCase cases[] = {
        {"the same rectangle twice", {100, 100, 140, 140}, {100, 100, 140, 140}, 1},
        {"a sprite's old and new place, a pixel apart", {100, 100, 140, 140}, {101, 100, 141, 140}, 1},
        {"one inside the other", {100, 100, 300, 300}, {150, 150, 160, 160}, 1},
        {"neighbours with a narrow gap", {100, 100, 140, 140}, {150, 100, 190, 140}, 1},
        {"neighbours a tile apart, what lies between not yet known", {100, 100, 140, 140}, {180, 100, 220, 140}, 2},
        {"tiles at opposite corners", {10, 10, 50, 50}, {700, 500, 740, 540}, 2},
        {"a tile and a flame far off on one row", {337, 276, 372, 312}, {733, 276, 785, 330}, 2},
    };
    for (const sCase& c : cases) {
        cDirtyRects dirty;
        dirty.add(c.a);
        dirty.add(c.b);
        EXPECT_EQ(c.count, dirty.size()) << c.what;
        // Whatever was merged, both rectangles are still covered.
        for (const sPixelRect& r : {c.a, c.b})
            for (Int y = r.top; y < r.bottom; ++y)
                for (Int x = r.left; x < r.right; ++x)
                    ASSERT_TRUE(covers(dirty, x, y)) << c.what << " at " << x << "," << y;
        if (c.count == 2) {
            EXPECT_EQ(c.a.area() + c.b.area(), dirty.area()) << c.what;
        }
    }
}

TEST(DirtyRects, RectanglesJoinWhereWhatLiesBetweenCostsLessThanAPass)
{
    // Two tiles a tile apart: the 40 x 40 gap between them is drawn once per layer over it.
    const sPixelRect left{100, 100, 140, 140};
    const sPixelRect right{180, 100, 220, 140};
    const sPixelRect screen{0, 0, 800, 600};
    const sPixelRect gap{140, 100, 180, 140};
    const sPixelRect tiles{100, 100, 220, 140};
    // Enough layers over the gap to cost more than a pass.
    const size_t deep = size_t(cDirtyRects::kPassCost / gap.area()) + 1;
    const auto stack = [&](std::vector<sPixelRect> _layers, const sPixelRect& _layer) {
        _layers.insert(_layers.end(), deep, _layer);
        return _layers;
    };
    struct sCase {
        const char* what;
        std::vector<sPixelRect> layers;
        size_t count;
    };
    const sCase cases[] = {
        {"nothing drawn at all", {}, 1},
        {"a backdrop", {screen}, 1},
        {"a backdrop and a frame around the tiles", {screen, tiles}, 1},
        {"a stack of pictures over the tiles and the gap", stack({screen}, tiles), 2},
        {"a stack of pictures over the gap alone", stack({screen}, gap), 2},
        {"the same stack on the tiles alone", stack(stack({screen}, left), right), 1},
        {"the same stack far off", stack({screen}, {500, 400, 600, 500}), 1},
    };
    for (const sCase& c : cases) {
        cDirtyRects dirty;
        dirty.add(left);
        dirty.add(right);
        ASSERT_EQ(2u, dirty.size()) << c.what;
        dirty.joinOver(c.layers);
        EXPECT_EQ(c.count, dirty.size()) << c.what;
        for (const sPixelRect& r : {left, right})
            EXPECT_TRUE(covers(dirty, r.left, r.top) && covers(dirty, r.right - 1, r.bottom - 1)) << c.what;
    }
}

TEST(DirtyRects, JoiningGoesOnWhileAJoinStaysCheap)
{
    // Four arrows around a stacked middle tile, and a strip of small changes
    // over the bare backdrop: the strip becomes one rectangle, the arrows stay
    // apart, and the middle tile, which did not change, is drawn by none.
    const sPixelRect screen{0, 0, 800, 600};
    const sPixelRect middle{300, 300, 340, 340};
    cDirtyRects dirty;
    for (const sPixelRect& arrow : {sPixelRect{300, 250, 340, 290}, sPixelRect{300, 350, 340, 390},
                                    sPixelRect{250, 300, 290, 340}, sPixelRect{350, 300, 390, 340}})
        dirty.add(arrow);
    for (Int x = 100; x < 700; x += 100)
        dirty.add({x, 20, x + 50, 60});
    ASSERT_EQ(10u, dirty.size());
    // The gap between two arrows, 40 x 60, under enough layers to cost more than a pass.
    std::vector<sPixelRect> layers{screen};
    layers.insert(layers.end(), size_t(cDirtyRects::kPassCost / (40 * 60)) + 1, sPixelRect{240, 240, 400, 400});
    dirty.joinOver(layers);
    EXPECT_EQ(5u, dirty.size());
    EXPECT_FALSE(dirty.touches(middle)) << "the middle tile is drawn again";
    EXPECT_TRUE(covers(dirty, 100, 20) && covers(dirty, 649, 59));
}

TEST(DirtyRects, AUnionThatMeetsAnotherRectangleTakesItIn)
{
    cDirtyRects dirty;
    dirty.add({100, 100, 140, 140});
    dirty.add({300, 100, 340, 140});
    ASSERT_EQ(2u, dirty.size());
    // A wide change across both: one rectangle, with no pixel of the three drawn twice.
    dirty.add({90, 95, 350, 145});
    ASSERT_EQ(1u, dirty.size());
    EXPECT_EQ(90, dirty[0].left);
    EXPECT_EQ(350, dirty[0].right);
    EXPECT_EQ(95, dirty[0].top);
    EXPECT_EQ(145, dirty[0].bottom);
}

TEST(DirtyRects, KeepsNothingOffTheScreen)
{
    cDirtyRects dirty;
    dirty.setLimit(kScreen);
    dirty.add({-100, -100, -10, -10});
    dirty.add({900, 100, 1000, 200});
    EXPECT_TRUE(dirty.empty());
    // A tile sliding in from above counts only by what shows.
    dirty.add({200, -40, 240, 20});
    ASSERT_EQ(1u, dirty.size());
    EXPECT_EQ(0, dirty[0].top);
    EXPECT_EQ(20, dirty[0].bottom);
}

TEST(DirtyRects, ATooLongListFoldsIntoTheNearestRectangle)
{
    cDirtyRects dirty;
    dirty.setLimit(kScreen);
    // A grid of small changes far apart: more than the list may hold.
    for (Int row = 0; row < 5; ++row)
        for (Int col = 0; col < 6; ++col) {
            const Int x = 20 + 130 * col;
            const Int y = 20 + 115 * row;
            dirty.add({x, y, x + 10, y + 10});
        }
    EXPECT_LE(dirty.size(), cDirtyRects::kMostRects);
    for (Int row = 0; row < 5; ++row)
        for (Int col = 0; col < 6; ++col)
            EXPECT_TRUE(covers(dirty, 25 + 130 * col, 25 + 115 * row)) << row << "," << col;
    // Folded, not grown to the whole screen.
    EXPECT_LT(dirty.area(), kScreen.area());

    // The whole screen at once is one rectangle.
    dirty.assign(kScreen);
    ASSERT_EQ(1u, dirty.size());
    EXPECT_EQ(kScreen.area(), dirty.area());
}

TEST(DirtyRects, FarApartChangesFillTheListToItsLimitAndNoFurther)
{
    cDirtyRects dirty;
    dirty.setLimit(kScreen);
    // Squares on a diagonal, each too far from every other to be worth joining.
    std::vector<sPixelRect> squares;
    for (Int i = 0; i < 14; ++i)
        squares.push_back({10 + 55 * i, 10 + 42 * i, 40 + 55 * i, 40 + 42 * i});
    for (size_t i = 0; i < squares.size(); ++i) {
        dirty.add(squares[i]);
        EXPECT_EQ(std::min(i + 1, cDirtyRects::kMostRects), dirty.size()) << "after " << i + 1;
    }
    for (const sPixelRect& s : squares)
        EXPECT_TRUE(covers(dirty, s.left, s.top) && covers(dirty, s.right - 1, s.bottom - 1))
            << s.left << "," << s.top;
    EXPECT_LT(dirty.area(), 3 * Long(squares.size()) * squares[0].area()) << "folded into near ones only";
}
