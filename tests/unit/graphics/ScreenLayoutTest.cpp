/*
 * Checks the arithmetic that places the picture and the window on the screen, and the vectors and
 * matrix set up for drawing. The tests call free functions with plain numbers, so they need no
 * window or device and share no state. Sizes are in pixels, y grows downwards, and a frame's
 * margins are added around the size of the drawn area.
 */
#include "engine/graphics/ScreenLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

TEST(ScreenLayout, FullScreenFitsTheLargestCentredFourToThreeRectangle)
{
    struct Case {
        Int desktopWidth, desktopHeight, width, height;
        Int fitWidth, fitHeight;
        Float offsetX, offsetY, scaleX, scaleY;
    };
    // On 1920 x 1080 the height limits: 1080 * 4 / 3 = 1440 wide, (1920 - 1440) / 2 = 240 at each
    // side, scale 1080 / 600 = 1.8. On 1280 x 1024 the width limits and the bars lie above and
    // below.
    const Case cases[] = {
        {1920, 1080, 800, 600, 1440, 1080, 240.0f, 0.0f, 1.8f, 1.8f},
        {1280, 1024, 800, 600, 1280, 960, 0.0f, 32.0f, 1.6f, 1.6f},
        {800, 600, 800, 600, 800, 600, 0.0f, 0.0f, 1.0f, 1.0f},
        {1366, 768, 1024, 768, 1024, 768, 171.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight));
        const sScreenFit fit = fitToDesktop(c.desktopWidth, c.desktopHeight, c.width, c.height);
        EXPECT_EQ(fit.fitWidth, c.fitWidth);
        EXPECT_EQ(fit.fitHeight, c.fitHeight);
        EXPECT_FLOAT_EQ(fit.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(fit.offsetY, c.offsetY);
        EXPECT_FLOAT_EQ(fit.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(fit.scaleY, c.scaleY);
    }
}

TEST(ScreenLayout, AWindowFitsOnlyWithItsFrameInsideTheWorkArea)
{
    struct Case {
        Int width, height;
        sFrameMargins frame;
        Int workWidth, workHeight;
        Bool fits;
    };
    // The margins add 4 + 4 to the width and 30 + 4 to the height, so 808 x 634 just fits and one
    // pixel less either way does not.
    const Case cases[] = {
        {800, 600, {0, 0, 0, 0}, 800, 600, true},
        {800, 600, {4, 30, 4, 4}, 808, 634, true},
        {800, 600, {4, 30, 4, 4}, 807, 634, false},
        {800, 600, {4, 30, 4, 4}, 808, 633, false},
        {1920, 1080, {0, 0, 0, 0}, 1920, 1040, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowFits(c.width, c.height, c.frame, c.workWidth, c.workHeight), c.fits)
            << c.width << "x" << c.height << " in " << c.workWidth << "x" << c.workHeight;
}

TEST(ScreenLayout, AWindowIsCentredAndNeverStartsAboveOrLeftOfTheScreen)
{
    struct Case {
        Int width, height;
        sFrameMargins frame;
        Int workWidth, workHeight;
        Int left, top;
    };
    // The drawn area is centred, not its frame: (1024 - 800) / 2 = 112 and (740 - 600) / 2 = 70
    // with margins or without. An odd remainder rounds down, 223 / 2 to 111.
    const Case cases[] = {
        {800, 600, {0, 0, 0, 0}, 1024, 740, 112, 70},
        {800, 600, {4, 30, 4, 4}, 1024, 740, 112, 70},
        // Centred, the frame would start at -3 / -25: shifted to 0, size kept.
        {800, 600, {4, 30, 4, 4}, 799, 590, 4, 30},
        {801, 600, {0, 0, 0, 0}, 1024, 768, 111, 84},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output left unset would show.
        Int left = -1, top = -1;
        centreWindow(c.width, c.height, c.frame, c.workWidth, c.workHeight, left, top);
        EXPECT_EQ(left, c.left) << c.workWidth;
        EXPECT_EQ(top, c.top) << c.workHeight;
    }
}

TEST(ScreenLayout, LightDirectionsAreFlippedInYAndNearlyUnitLength)
{
    struct Case {
        Vector3 configured, stored;
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, -1, 0}},
        {{3, 4, 0}, {0.5978f, -0.7971f, 0}},
        {{0, 0, -2}, {0, 0, -1.0f}},
    };
    for (const Case& c : cases) {
        const Vector3 d = lightDirection(c.configured);
        EXPECT_NEAR(d.x, c.stored.x, 2e-3f);
        EXPECT_NEAR(d.y, c.stored.y, 2e-3f);
        EXPECT_NEAR(d.z, c.stored.z, 2e-3f);
    }
    // One refinement step only: 1/5 comes out as about 0.1993, not 0.2.
    const Vector3 d = lightDirection({3, 4, 0});
    EXPECT_NEAR(d.x / 3.0f, 0.1993f, 1e-4f);
    // The length is about 5 * 0.1993 = 0.9965; an exact normalisation would fail here.
    EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y), 0.999f);
}

TEST(ScreenLayout, ProjectionMapsTheAreaCornersToClipSpace)
{
    const Matrix4x4 p = orthoProjection(800.0f, 600.0f);
    // Multiplies a point as a row vector, with the translation in the matrix's last row. No
    // division by w follows, as the projection is orthographic.
    auto apply = [&](Float x, Float y, Float z, Float out[3]) {
        for (int c = 0; c < 3; ++c)
            out[c] = x * p.m[0][c] + y * p.m[1][c] + z * p.m[2][c] + p.m[3][c];
    };
    Float topLeft[3], bottomRight[3];
    apply(0, 0, -8000, topLeft);
    apply(800, 600, 8000, bottomRight);
    EXPECT_FLOAT_EQ(topLeft[0], -1.0f);
    EXPECT_FLOAT_EQ(topLeft[1], 1.0f);
    EXPECT_FLOAT_EQ(topLeft[2], 0.0f);
    EXPECT_FLOAT_EQ(bottomRight[0], 1.0f);
    EXPECT_FLOAT_EQ(bottomRight[1], -1.0f);
    EXPECT_FLOAT_EQ(bottomRight[2], 1.0f);
}
