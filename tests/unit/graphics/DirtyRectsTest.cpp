// The list of rectangles a frame draws again: rectangles far apart stay apart,
// near or overlapping ones become one, nothing outside the screen is kept, and a
// list that would grow too long folds its newest rectangle into the nearest.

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
