// Which quads later opaque quads hide, and what of a large one still shows.

#include "engine/graphics/culling/cOcclusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Engine;

namespace {

using sPixels = cOcclusion::sPixels;

LongLong areaOf(const std::vector<sPixels>& _parts)
{
    LongLong area = 0;
    for (const sPixels& p : _parts)
        area += p.area();
    return area;
}

Bool overlap(const sPixels& _a, const sPixels& _b)
{
    return _a.x0 < _b.x1 && _b.x0 < _a.x1 && _a.y0 < _b.y1 && _b.y0 < _a.y1;
}

// A quad over whole pixels [x0, x1) × [y0, y1), in the batch's coordinates
// (pixel centres on whole numbers, so its edges lie half a pixel before).
cOcclusion::sQuad quad(Int x0, Int y0, Int x1, Int y1, Bool opaque, Bool removable = true, Bool cuttable = false)
{
    cOcclusion::sQuad q;
    q.left = Float(x0) - 0.5f;
    q.top = Float(y0) - 0.5f;
    q.right = Float(x1) - 0.5f;
    q.bottom = Float(y1) - 0.5f;
    q.opaque = opaque;
    q.removable = removable;
    q.cuttable = cuttable;
    return q;
}

} // namespace

TEST(Occlusion, WhatShowsOfARectangleIsExactlyWhatNoCoverTakes)
{
    const sPixels target{0, 0, 100, 80};
    struct sCase {
        const char* name;
        std::vector<sPixels> covers;
        size_t parts;
    };
    const std::vector<sCase> cases = {
        {"no cover", {}, 1},
        {"a hole in the middle leaves a frame", {{20, 20, 60, 50}}, 4},
        {"a cover over one side leaves one rectangle", {{-10, -10, 40, 100}}, 1},
        // An 8 x 8 board of touching cells: the frame around it, not 64 pieces.
        {"a grid of touching cells acts as one hole", {}, 4},
        {"covers together over everything", {{0, 0, 50, 80}, {50, 0, 100, 80}}, 0},
        {"covers that overlap each other", {{0, 0, 70, 80}, {30, 0, 100, 40}}, 1},
    };
    for (sCase c : cases) {
        if (std::string(c.name).find("grid") != std::string::npos)
            for (Int row = 0; row < 8; ++row)
                for (Int col = 0; col < 8; ++col)
                    c.covers.push_back({10 + 6 * col, 10 + 6 * row, 16 + 6 * col, 16 + 6 * row});
        std::vector<sPixels> parts;
        cOcclusion::uncovered(target, c.covers, parts);
        EXPECT_EQ(parts.size(), c.parts) << c.name;
        // Pixel by pixel: every part lies in the target, misses every cover and
        // no other part, and together they are all the target the covers leave.
        LongLong coveredArea = 0;
        for (Int y = target.y0; y < target.y1; ++y)
            for (Int x = target.x0; x < target.x1; ++x) {
                const sPixels pixel{x, y, x + 1, y + 1};
                Bool covered = false;
                for (const sPixels& cover : c.covers)
                    covered = covered || overlap(cover, pixel);
                int in = 0;
                for (const sPixels& part : parts)
                    in += overlap(part, pixel) ? 1 : 0;
                EXPECT_EQ(in, covered ? 0 : 1) << c.name << " at " << x << "," << y;
                coveredArea += covered ? 1 : 0;
                if (in != (covered ? 0 : 1))
                    return;
            }
        EXPECT_EQ(areaOf(parts), target.area() - coveredArea) << c.name;
    }
}

TEST(Occlusion, OnlyOpaqueQuadsDrawnLaterHide)
{
    cOcclusion occlusion;
    const UInt under = occlusion.add(quad(10, 10, 20, 20, false));
    const UInt twoHalves = occlusion.add(quad(100, 10, 120, 20, true));
    const UInt stencilWrite = occlusion.add(quad(10, 10, 20, 20, true, false));
    const UInt nothingOpaqueAfter = occlusion.add(quad(200, 10, 210, 20, true));
    // Blended over the first two: hides nothing.
    occlusion.add(quad(0, 0, 300, 100, false));
    occlusion.add(quad(0, 0, 30, 30, true));
    occlusion.add(quad(100, 10, 110, 20, true));
    occlusion.add(quad(110, 10, 120, 20, true));
    // Not opaque: the quad under it stays.
    occlusion.add(quad(200, 10, 210, 20, false));
    cOcclusion::sResult result;
    occlusion.resolve(result);
    std::vector<UInt> hidden = result.hidden;
    std::sort(hidden.begin(), hidden.end());
    // The stencil write stays, though hidden.
    EXPECT_EQ(hidden, (std::vector<UInt>{under, twoHalves}));
    EXPECT_TRUE(std::find(hidden.begin(), hidden.end(), stencilWrite) == hidden.end());
    EXPECT_TRUE(std::find(hidden.begin(), hidden.end(), nothingOpaqueAfter) == hidden.end());
}

TEST(Occlusion, EdgesBetweenPixelCentresDecideAndNearOnesCountBothWays)
{
    struct sCase {
        const char* name;
        cOcclusion::sQuad cover;
        Bool hides;
    };
    // The quad under draws pixels 10..19 both ways.
    const cOcclusion::sQuad target = quad(10, 10, 20, 20, false);
    std::vector<sCase> cases = {
        {"exact", quad(10, 10, 20, 20, true), true},
        {"one pixel short", quad(11, 10, 20, 20, true), false},
    };
    // A cover whose edge lies on a pixel centre, or within the rasterizer's
    // grid of it, may or may not draw it: on every side.
    constexpr Float kNear = 1.0f / 128.0f;
    const struct {
        const char* name;
        Float cOcclusion::sQuad::*edge;
        Float at;
    } edges[] = {
        {"left edge on a pixel centre", &cOcclusion::sQuad::left, 10.0f},
        {"left edge just before a pixel centre", &cOcclusion::sQuad::left, 10.0f - kNear},
        {"top edge on a pixel centre", &cOcclusion::sQuad::top, 10.0f},
        {"top edge just before a pixel centre", &cOcclusion::sQuad::top, 10.0f - kNear},
        {"right edge on a pixel centre", &cOcclusion::sQuad::right, 19.0f},
        {"right edge just past a pixel centre", &cOcclusion::sQuad::right, 19.0f + kNear},
        {"bottom edge on a pixel centre", &cOcclusion::sQuad::bottom, 19.0f},
        {"bottom edge just past a pixel centre", &cOcclusion::sQuad::bottom, 19.0f + kNear},
    };
    for (const auto& e : edges) {
        cOcclusion::sQuad onCentre = quad(10, 10, 20, 20, true);
        onCentre.*e.edge = e.at;
        cases.push_back({e.name, onCentre, false});
    }
    cOcclusion::sQuad wider = quad(10, 10, 20, 20, true);
    wider.left = 9.4f;
    wider.right = 19.6f;
    cases.push_back({"wider by less than a pixel", wider, true});
    for (const sCase& c : cases) {
        cOcclusion occlusion;
        occlusion.add(target);
        occlusion.add(c.cover);
        cOcclusion::sResult result;
        occlusion.resolve(result);
        EXPECT_EQ(!result.hidden.empty(), c.hides) << c.name;
    }
}

TEST(Occlusion, ALargeQuadIsCutToWhatShowsOnlyWhenThatSavesEnough)
{
    cOcclusion occlusion;
    const UInt sky = occlusion.add(quad(0, 0, 800, 600, true, true, true));
    // Too small to be worth cutting, though partly covered.
    occlusion.add(quad(0, 0, 100, 100, false, true, true));
    occlusion.add(quad(200, 100, 680, 580, true));
    // Covers only a sliver of the quad under it.
    occlusion.add(quad(0, 0, 10, 10, true));
    cOcclusion::sResult result;
    occlusion.resolve(result);
    ASSERT_EQ(result.cuts.size(), 1u);
    EXPECT_EQ(result.cuts[0].quad, sky);
    const auto parts = result.parts.begin() + result.cuts[0].firstPart;
    EXPECT_EQ(areaOf(std::vector<sPixels>(parts, parts + result.cuts[0].partCount)), 800 * 600 - 480 * 480 - 10 * 10);
}

TEST(Occlusion, ManyQuadsMeetOnlyTheCoversNearThemAndHideOnlyWhatIsHidden)
{
    // The sprite benchmark's scene: 10,000 opaque 32 x 32 quads spread over
    // an 800 x 600 frame; then the same with a few large covers drawn last.
    for (const Bool panels : {false, true}) {
        cOcclusion occlusion;
        std::vector<sPixels> drawn;
        for (Int i = 0; i < 10000; ++i) {
            const Int x = (i * 37) % 768;
            const Int y = (i * 53) % 568;
            occlusion.add(quad(x, y, x + 32, y + 32, true));
            drawn.push_back({x, y, x + 32, y + 32});
        }
        if (panels)
            for (Int p = 0; p < 4; ++p) {
                occlusion.add(quad(200 * p, 100, 200 * p + 150, 500, true));
                drawn.push_back({200 * p, 100, 200 * p + 150, 500});
            }
        cOcclusion::sResult result;
        occlusion.resolve(result);
        // A count, not a time: each quad tests a bounded few covers (the
        // covers in the cells it meets), not every cover before it.
        EXPECT_LE(occlusion.coverTests(), 40u * drawn.size()) << (panels ? "with panels" : "sprites alone");
        EXPECT_GT(result.hidden.size(), drawn.size() / 10);
        // Nothing that shows is left out: a hidden quad's every pixel lies
        // under quads drawn after it (checked on a grid of its pixels).
        std::vector<Byte> hidden(drawn.size(), 0);
        for (UInt h : result.hidden)
            hidden[h] = 1;
        std::vector<UInt> checked;
        for (UInt h = 0; h < drawn.size(); h += 7)
            if (hidden[h])
                checked.push_back(h);
        for (UInt h : checked) {
            const sPixels& q = drawn[h];
            for (Int y = q.y0; y < q.y1; y += 3)
                for (Int x = q.x0; x < q.x1; x += 3) {
                    const sPixels pixel{x, y, x + 1, y + 1};
                    Bool under = false;
                    for (size_t later = h + 1; later < drawn.size() && !under; ++later)
                        under = overlap(drawn[later], pixel);
                    ASSERT_TRUE(under) << "quad " << h << " shows at " << x << "," << y;
                }
        }
    }
}
