// Which texels a quad samples, and what its texture's alpha there makes of it.

#include "engine/graphics/culling/cQuadLook.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

// A 72 x 72 frame like a nine-slice's: opaque border 22 texels wide, two
// clear texels inside it, the middle clear.
cAlphaCoverage frameAlpha()
{
    const UInt side = 72;
    std::vector<Byte> argb(size_t(side) * side * 4, 0);
    for (UInt y = 0; y < side; ++y)
        for (UInt x = 0; x < side; ++x) {
            const Bool border = x < 22 || y < 22 || x >= side - 22 || y >= side - 22;
            argb[(size_t(y) * side + x) * 4 + 3] = border ? 0xFF : 0x00;
        }
    cAlphaCoverage alpha;
    alpha.build(argb.data(), side, side, Int(side * 4));
    return alpha;
}

} // namespace

TEST(QuadLook, TheTexelsAQuadSamples)
{
    struct sCase {
        const char* name;
        Float a, b, t0, t1;
        UInt size;
        Bool linear, wraps, fills;
        Bool known;
        UInt first, last;
    };
    const std::vector<sCase> cases = {
        // 60 pixels over 60 texels, pixel centres on texel centres: exactly those.
        {"one to one, nearest", 169.5f, 229.5f, 2.0f, 62.0f, 126, false, false, true, true, 2, 61},
        {"one to one, linear", 169.5f, 229.5f, 2.0f, 62.0f, 126, true, false, true, true, 2, 61},
        // Stretched, linear filtering reaches the neighbours.
        {"stretched, linear", 0.5f, 100.5f, 24.0f, 48.0f, 72, true, false, true, true, 23, 48},
        {"stretched, nearest", 0.5f, 100.5f, 24.0f, 48.0f, 72, false, false, true, true, 24, 47},
        // A pixel centre on a texel edge may land on either texel.
        {"on a texel edge, nearest", 0.0f, 100.0f, 24.0f, 48.0f, 72, false, false, true, true, 23, 48},
        {"mirrored", 229.5f, 169.5f, 2.0f, 62.0f, 126, false, false, true, true, 2, 61},
        {"clamped at the edge", -0.5f, 19.5f, 0.0f, 10.0f, 10, true, false, true, true, 0, 9},
        {"wrapping past the edge", -0.5f, 19.5f, 0.0f, 20.0f, 10, false, true, true, true, 0, 9},
        // Past the image lie the texture's pads, whose alpha is not known.
        {"past a padded image", -0.5f, 19.5f, 0.0f, 20.0f, 10, false, false, false, false, 0, 0},
        {"no pixel centre inside", 10.1f, 10.9f, 0.0f, 1.0f, 10, false, false, true, false, 0, 0},
    };
    for (const sCase& c : cases) {
        cQuadLook::sQuad sampling;
        sampling.linear = c.linear;
        sampling.wraps = c.wraps;
        sampling.fillsTexture = c.fills;
        UInt first = 0, last = 0;
        const Bool known = cQuadLook::footprint(c.a, c.b, c.t0, c.t1, c.size, sampling, first, last);
        EXPECT_EQ(known, c.known) << c.name;
        if (known && c.known) {
            EXPECT_EQ(first, c.first) << c.name;
            EXPECT_EQ(last, c.last) << c.name;
        }
    }
}

TEST(QuadLook, ANineSliceMiddleDrawsNothingAndItsBorderHides)
{
    const cAlphaCoverage alpha = frameAlpha();
    struct sCase {
        const char* name;
        Float left, top, right, bottom;
        Float u0, v0, u1, v1;
        cQuadLook::eLook look;
    };
    const Float f = 1.0f / 72.0f;
    const std::vector<sCase> cases = {
        // The middle stretched over 472 pixels, linear: still only clear texels.
        {"middle", 193.5f, 73.5f, 665.5f, 545.5f, 24 * f, 24 * f, 48 * f, 48 * f, cQuadLook::LOOK_NOTHING},
        {"left edge", 169.5f, 73.5f, 193.5f, 545.5f, 0.0f, 24 * f, 24 * f, 48 * f, cQuadLook::LOOK_UNKNOWN},
        {"top left corner's opaque part", 169.5f, 49.5f, 191.5f, 71.5f, 0.0f, 0.0f, 22 * f, 22 * f,
         cQuadLook::LOOK_OPAQUE},
        // Stretched twice, linear filtering blends in the clear texel next to it.
        {"corner stretched", 0.0f, 0.0f, 45.0f, 45.0f, 0.0f, 0.0f, 22 * f, 22 * f, cQuadLook::LOOK_UNKNOWN},
    };
    for (const sCase& c : cases) {
        cQuadLook::sQuad q;
        q.left = c.left;
        q.top = c.top;
        q.right = c.right;
        q.bottom = c.bottom;
        q.u0 = c.u0;
        q.v0 = c.v0;
        q.u1 = c.u1;
        q.v1 = c.v1;
        q.linear = true;
        EXPECT_EQ(cQuadLook::texels(q, alpha), c.look) << c.name;
    }
    // An image of unknown alpha tells nothing.
    EXPECT_EQ(cQuadLook::texels(cQuadLook::sQuad(), cAlphaCoverage()), cQuadLook::LOOK_UNKNOWN);
}

TEST(QuadLook, PlacesThatLightTheSamePixelsWithTheSameTexelsAlignAlike)
{
    // Edges in the batch's coordinates (pixel centres on whole numbers), texel
    // coordinates in texels of a 64-texel side (0: no texture).
    struct sPlace {
        Float a, b, t0, t1;
    };
    struct sCase {
        const char* name;
        sPlace first, second;
        UInt size;
        // Both align, and alike; else the second is refused (left as it is).
        Bool alike;
    };
    const sCase cases[] = {
        {"a third of a pixel, same pixels and texels", {99.5f, 157.5f, 3, 61}, {99.8333f, 157.8333f, 3, 61}, 64, true},
        {"mirrored", {99.6f, 157.6f, 61, 3}, {99.9f, 157.9f, 61, 3}, 64, true},
        {"edges given the other way round", {157.6f, 99.6f, 61, 3}, {157.9f, 99.9f, 61, 3}, 64, true},
        {"no texture: the pixels alone", {10.2f, 20.7f, 0, 5}, {10.9f, 20.1f, 3, 1}, 0, true},
        {"first texel sampled near its edge", {99.5f, 157.5f, 3.4f, 61.4f}, {99.9f, 157.9f, 3.9f, 61.9f}, 64, false},
        {"an edge on a pixel centre", {99.5f, 157.5f, 3, 61}, {100.0f, 158.0f, 3, 61}, 64, false},
        {"two texels a pixel", {99.5f, 128.5f, 3, 61}, {99.6f, 128.6f, 3, 61}, 64, false},
        {"nothing lit", {99.6f, 99.9f, 3, 4}, {99.6f, 99.9f, 3, 4}, 64, false},
    };
    for (const sCase& c : cases) {
        Float a = c.first.a, b = c.first.b, t0 = c.first.t0 / 64, t1 = c.first.t1 / 64;
        if (c.alike) {
            ASSERT_TRUE(cQuadLook::pixelAligned(a, b, t0, t1, c.size)) << c.name;
        }
        Float a2 = c.second.a, b2 = c.second.b, t02 = c.second.t0 / 64, t12 = c.second.t1 / 64;
        const Bool aligned = cQuadLook::pixelAligned(a2, b2, t02, t12, c.size);
        EXPECT_EQ(c.alike, aligned) << c.name;
        if (c.alike)
            EXPECT_TRUE(a == a2 && b == b2 && t0 == t02 && t1 == t12) << c.name;
        else
            EXPECT_TRUE(a2 == c.second.a && b2 == c.second.b) << c.name;
    }
    // Moved across a pixel centre, the quad lights other pixels: no longer alike.
    Float a = 99.5f, b = 157.5f, t0 = 3.0f / 64, t1 = 61.0f / 64;
    Float a2 = 100.2f, b2 = 158.2f, t02 = t0, t12 = t1;
    ASSERT_TRUE(cQuadLook::pixelAligned(a, b, t0, t1, 64));
    ASSERT_TRUE(cQuadLook::pixelAligned(a2, b2, t02, t12, 64));
    EXPECT_EQ(a + 1.0f, a2);
    EXPECT_EQ(t0, t02);
}

TEST(QuadLook, AlphaSummariesAgreeWithEveryTexelOverAnyRectangle)
{
    // An image wider than a word of bits, with clear, soft and opaque texels in
    // runs that straddle the words' edges; one wholly opaque beside it.
    const UInt w = 150, h = 9;
    std::vector<Byte> argb(size_t(w) * h * 4, 0);
    auto alphaAt = [](UInt x, UInt y) -> Byte {
        if (x >= 60 && x < 70 && y >= 2)
            return 0xFF;
        if (x == 127 && y == 4)
            return 0x40;
        if (x >= 128 && y < 3)
            return 0xFF;
        return (x + 3 * y) % 29 == 0 ? 0x01 : 0x00;
    };
    for (UInt y = 0; y < h; ++y)
        for (UInt x = 0; x < w; ++x)
            argb[(size_t(y) * w + x) * 4 + 3] = alphaAt(x, y);
    cAlphaCoverage alpha;
    alpha.build(argb.data(), w, h, Int(w * 4));
    int rectangles = 0;
    for (UInt y0 = 0; y0 < h; y0 += 2)
        for (UInt y1 = y0; y1 < h; y1 += 3)
            for (UInt x0 = 0; x0 < w; x0 += 7)
                for (UInt x1 = x0; x1 < w; x1 += 5) {
                    Bool any = false;
                    Bool all = true;
                    for (UInt y = y0; y <= y1; ++y)
                        for (UInt x = x0; x <= x1; ++x) {
                            any = any || alphaAt(x, y) != 0;
                            all = all && alphaAt(x, y) == 0xFF;
                        }
                    // Asked twice: the kept answer is the same.
                    for (int again = 0; again < 2; ++again) {
                        const cAlphaCoverage::sSummary s = alpha.summarize(x0, y0, x1, y1);
                        ASSERT_EQ(s.anyVisible, any) << x0 << "," << y0 << " " << x1 << "," << y1;
                        ASSERT_EQ(s.allOpaque, all) << x0 << "," << y0 << " " << x1 << "," << y1;
                    }
                    ++rectangles;
                }
    EXPECT_GT(rectangles, 1000);
    // Two bits a texel (in words of 64), not a byte.
    EXPECT_EQ(alpha.memoryUsed() - cAlphaCoverage().memoryUsed(), 2 * size_t(h) * ((w + 63) / 64) * 8);
    // Outside the image nothing is known.
    EXPECT_TRUE(alpha.summarize(0, 0, w, 0).anyVisible);
    EXPECT_FALSE(alpha.summarize(0, 0, w, 0).allOpaque);
}
