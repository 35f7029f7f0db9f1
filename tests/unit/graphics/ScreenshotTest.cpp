// Screenshots: the bitmap-to-rows conversion, the JPEG writer and the capture
// of the back buffer into the user folder.

#include "unit/support/ImageWriters.h"
#include "unit/support/TextureScratch.h"

#include "engine/graphics/decoders/JpegWriter.h"

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

// Fills in only the size and depth; the other fields keep what sBitmapHeader gives them.
sBitmapHeader bitmapHeader(Int width, Int height, UInt16 bits)
{
    sBitmapHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = bits;
    return h;
}

// Output rows for the converter, three bytes a pixel, top row first. They start as 0xEE so that
// untouched bytes can be told from written ones. The pointers lead into rows, so rows must not be
// resized, and a copy's pointers would still lead to the original.
struct sRows {
    std::vector<std::vector<Byte>> rows;
    std::vector<Byte*> pointers;
    sRows(UInt width, UInt height) : rows(height, std::vector<Byte>(width * 3, 0xEE))
    {
        for (auto& r : rows)
            pointers.push_back(r.data());
    }
};

// Reads in binary so no byte is translated. A file that cannot be opened gives an empty string.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(BitmapRows, EachDepthBecomesTopDownRedGreenBlue)
{
    struct Case {
        UInt16 bits;
        // Two rows of three pixels, bottom row first, with the row padding.
        std::vector<Byte> bitmap;
        std::vector<Byte> top, bottom;
    };
    // In the 16-bit top row 0x001F, 0x03E0 and 0x7C00 are full blue, green and red. In the deeper
    // formats the bytes 10, 11, 12 are blue, green, red and come out as 12, 11, 10.
    const Case cases[] = {
        // 5-5-5 with blue lowest; rows padded to an even pixel count.
        {16,
         {0x00, 0x00, 0x21, 0x04, 0xFF, 0x7F, 0, 0, /* top: */ 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0, 0},
         {0, 0, 255, 0, 255, 0, 255, 0, 0},
         {0, 0, 0, 16, 16, 16, 255, 255, 255}},
        // 24 bits: rows of 12 bytes, 9 used.
        {24,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, /* top: */ 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0},
         {12, 11, 10, 15, 14, 13, 18, 17, 16},
         {3, 2, 1, 6, 5, 4, 9, 8, 7}},
        // 32 bits: the fourth byte is ignored.
        {32,
         {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, /* top: */ 10, 11, 12, 99, 13, 14, 15, 99, 16, 17, 18, 99},
         {12, 11, 10, 15, 14, 13, 18, 17, 16},
         {3, 2, 1, 6, 5, 4, 9, 8, 7}},
    };
    for (const Case& c : cases) {
        const sBitmapHeader h = bitmapHeader(3, 2, c.bits);
        sRows out(3, 2);
        WString error;
        ASSERT_TRUE(bitmapToRgbRows(c.bitmap.data(), &h, out.pointers.data(), error)) << c.bits;
        // The bitmap's second row must land in the first output row, since bitmaps are stored
        // bottom up.
        EXPECT_EQ(out.rows[0], c.top) << c.bits;
        EXPECT_EQ(out.rows[1], c.bottom) << c.bits;
        EXPECT_TRUE(error.empty());
    }
}

TEST(BitmapRows, PaletteOddDepthsAndEmptyInputAreRefused)
{
    const std::vector<Byte> bits(64, 0);
    sRows out(3, 2);
    struct Case {
        sBitmapHeader h;
        const wchar_t* error;
    };
    // Depths of 8 bits and less get the palette message and 15 the general one, although the
    // 16-bit format uses only 15 bits. A width of 0 counts as missing input.
    const Case cases[] = {
        {bitmapHeader(3, 2, 8), L"Palette bitmaps are not supported"},
        {bitmapHeader(3, 2, 4), L"Palette bitmaps are not supported"},
        {bitmapHeader(3, 2, 1), L"Palette bitmaps are not supported"},
        {bitmapHeader(3, 2, 15), L"Invalid bitmap bit count"},
        {bitmapHeader(0, 2, 24), L"Invalid input data"},
    };
    for (const Case& c : cases) {
        WString error;
        EXPECT_FALSE(bitmapToRgbRows(bits.data(), &c.h, out.pointers.data(), error));
        EXPECT_EQ(error, c.error);
    }
    // Refused rows are left as they were.
    EXPECT_EQ(out.rows[0][0], 0xEE);
    WString error;
    // A null header gives the same message as an empty size.
    EXPECT_FALSE(bitmapToRgbRows(bits.data(), nullptr, out.pointers.data(), error));
    EXPECT_EQ(error, L"Invalid input data");
}

// Writes one small picture and reads it back, then goes through the refusals, each of which
// returns false and, where there is a string for it, gives the reason.
TEST(JpegWriter, WritesAReadableFileOrSaysWhyNot)
{
    TempFolder folder;
    const fs::path path = folder.path() / "out.jpg";
    // 5 × 3, 24 bits, every pixel the same mid grey.
    const sBitmapHeader h = bitmapHeader(5, 3, 24);
    // A row holds 15 bytes of pixels plus padding, so the buffer is sized by the stride, not by
    // the width.
    const std::vector<Byte> bits(bitmapStride(h) * 3, 0x80);
    // The old text must be gone after a success, so a caller can reuse one string.
    WString error = L"old";
    ASSERT_TRUE(writeJpeg(bits.data(), path.wstring(), &h, &error));
    EXPECT_TRUE(error.empty());
    UInt w = 0, hh = 0;
    std::vector<Byte> rgb;
    ASSERT_TRUE(readJpeg(readAll(path), w, hh, rgb));
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(hh, 3u);
    // Byte 7 is the green of the third pixel (2 * 3 + 1). JPEG loses a little, hence the
    // tolerance.
    EXPECT_NEAR(rgb[7], 0x80, 2);
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(fs::exists(folder.path() / "out.jpg.tmp"));

    // The error string is required: without it the call fails even with good input.
    EXPECT_FALSE(writeJpeg(bits.data(), path.wstring(), &h, nullptr));
    EXPECT_FALSE(writeJpeg(bits.data(), L"", &h, &error));
    EXPECT_EQ(error, L"Invalid input data");
    EXPECT_FALSE(writeJpeg(bits.data(), path.wstring(), nullptr, &error));
    EXPECT_EQ(error, L"Invalid input data");
    // The folder "no" does not exist and the writer does not create it.
    const WString missing = (folder.path() / "no" / "such.jpg").wstring();
    EXPECT_FALSE(writeJpeg(bits.data(), missing, &h, &error));
    EXPECT_EQ(error, L"Cannot open " + missing);
    const sBitmapHeader palette = bitmapHeader(5, 3, 8);
    EXPECT_FALSE(writeJpeg(bits.data(), (folder.path() / "p.jpg").wstring(), &palette, &error));
    // A refused depth must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(folder.path() / "p.jpg"));
}

namespace {

using Screenshots = TextureScratch;

} // namespace

TEST_F(Screenshots, WholeAreaGoesIntoTheUserFolderAtTheLogicalSize)
{
    startAll();
    // Four zeros stand for the whole area, here 800 x 600.
    graphics->screenshot(L"shot.jpg", 0, 0, 0, 0);
    UInt w = 0, h = 0;
    std::vector<Byte> rgb;
    ASSERT_TRUE(readJpeg(readAll(user / "shot.jpg"), w, h, rgb));
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 600u);
    EXPECT_TRUE(files->isCommonExist("shot.jpg"));
    // The recorded arguments are left, top, width and height, not the right and bottom edges that
    // screenshot takes.
    EXPECT_EQ(device().named("readBackBuffer").back().args, (std::vector<ULong>{0, 0, 800, 600}));

    // Fractions are cut to whole pixels: left 10.5 becomes 10, and the width up to 110.9 becomes
    // 100. The height is 70 - 20 = 50.
    graphics->screenshot(L"part.jpg", 10.5f, 20, 110.9f, 70);
    EXPECT_EQ(device().named("readBackBuffer").back().args, (std::vector<ULong>{10, 20, 100, 50}));
    ASSERT_TRUE(readJpeg(readAll(user / "part.jpg"), w, h, rgb));
    EXPECT_EQ(w, 100u);

    // No name: nothing is captured.
    const size_t reads = device().count("readBackBuffer");
    graphics->screenshot(L"", 0, 0, 0, 0);
    // The count is the same as before the call, so an empty name stops the capture before the
    // device is read.
    EXPECT_EQ(device().count("readBackBuffer"), reads);
}

TEST_F(Screenshots, FullScreenReadsTheLogicalPicture)
{
    settings.bools[{"graphics", "fullscreen"}] = true;
    startAll();
    // Without full screen the check below would pass for the wrong reason, so the test stops here
    // if the setting did not take.
    ASSERT_TRUE(graphics->isFullscreen());
    graphics->screenshot(L"full.jpg", 0, 0, 0, 0);
    // The device draws the 800 × 600 picture and shows it scaled on the 1024 × 768 desktop.
    EXPECT_EQ(device().named("readBackBuffer").back().args, (std::vector<ULong>{0, 0, 800, 600}));
}
