// Where the 800 × 600 picture shows in a window of the size a window manager
// gave (a drag, a tile, a half maximise, a small screen), and how a pointer
// point in the window maps back to the picture: through the same rectangle,
// so a click lands on what it shows.

#include "engine/platform/gl/PictureFit.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;
using namespace Engine::Platform;

namespace {

struct sWindowCase {
    const char* what;
    UInt width, height;
    sPresentRect shown;
};

// The picture's proportions kept, centred, as large as the window allows.
const sWindowCase kFittedWindows[] = {
    {"the picture's own size", 800, 600, {0, 0, 800, 600}},
    {"dragged wider than high (xfwm4's corner)", 950, 700, {8, 0, 933, 700}},
    {"tiled (i3)", 1916, 1040, {265, 0, 1386, 1040}},
    {"maximised vertically only (openbox)", 800, 1055, {0, 227, 800, 600}},
    {"taller and wider", 1000, 1200, {0, 225, 1000, 750}},
    {"smaller, its proportions", 400, 300, {0, 0, 400, 300}},
    {"smaller, wider", 640, 400, {53, 0, 533, 400}},
    {"smaller, taller", 320, 480, {0, 120, 320, 240}},
    {"a full screen", 1920, 1080, {240, 0, 1440, 1080}},
};

std::string rectText(const sPresentRect& _r)
{
    return std::to_string(_r.x) + "," + std::to_string(_r.y) + " " + std::to_string(_r.width) + "x" +
           std::to_string(_r.height);
}

} // namespace

TEST(PictureFit, ThePictureFillsTheLargestCentredRectangleOfItsProportions)
{
    for (const sWindowCase& c : kFittedWindows) {
        const sPresentRect shown = fittedPicture(c.width, c.height, 800, 600);
        EXPECT_EQ(rectText(shown), rectText(c.shown)) << c.what << ": " << c.width << "x" << c.height;
    }
}

// A point of the picture shows where the fitted rectangle puts it, and the
// pointer there reads as that point again: the corners, the centre and a
// button's place; a point on the black around the picture lies outside it.
TEST(PictureFit, ThePointerIsReadThroughTheRectangleThePictureShowsIn)
{
    const Vector2 points[] = {{0.0f, 0.0f}, {800.0f, 600.0f}, {400.0f, 300.0f}, {323.0f, 406.0f}};
    for (const sWindowCase& c : kFittedWindows) {
        SCOPED_TRACE(c.what);
        const Float sx = Float(c.shown.width) / 800.0f;
        const Float sy = Float(c.shown.height) / 600.0f;
        for (const Vector2& p : points) {
            const Vector2 window = pictureToWindow(p, c.shown, 800, 600);
            EXPECT_NEAR(window.x, Float(c.shown.x) + p.x * sx, 0.01f);
            EXPECT_NEAR(window.y, Float(c.shown.y) + p.y * sy, 0.01f);
            const Vector2 back = windowToPicture(window, c.shown, 800, 600);
            EXPECT_NEAR(back.x, p.x, 0.01f) << p.x << "," << p.y;
            EXPECT_NEAR(back.y, p.y, 0.01f) << p.x << "," << p.y;
        }
        // The window's centre is the picture's, within a window pixel.
        const Vector2 centre = windowToPicture({Float(c.width) / 2.0f, Float(c.height) / 2.0f}, c.shown, 800, 600);
        EXPECT_NEAR(centre.x, 400.0f, 1.0f / sx);
        EXPECT_NEAR(centre.y, 300.0f, 1.0f / sy);
        // The window's top left corner: on the black where there is a bar.
        const Vector2 corner = windowToPicture({0.0f, 0.0f}, c.shown, 800, 600);
        EXPECT_EQ(corner.x < 0.0f, c.shown.x > 0) << corner.x;
        EXPECT_EQ(corner.y < 0.0f, c.shown.y > 0) << corner.y;
    }
}
