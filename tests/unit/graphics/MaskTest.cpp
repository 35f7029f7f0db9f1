// The alpha mask and the colour samples that the controls read of a texture file.

#include "unit/support/ImageWriters.h"
#include "unit/support/TextureScratch.h"

#include "engine/graphics/decoders/PvrDecoder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

using Masks = TextureScratch;

} // namespace

TEST_F(Masks, OneBitPerPixelMostSignificantFirstSetWhereAlphaIsAboveZero)
{
    // The filling is white with alpha 0 and pixel (0, 0) is opaque black, so a mask taken from the
    // colours instead of the alpha would fail here.
    sPixels image = solid(10, 3, 0x00FFFFFF);
    image.argb[0] = 0xFF000000;
    image.argb[9] = 0x01000000; // alpha 1 of 255 counts
    image.argb[2 * 10 + 9] = 0x80FFFFFF;
    putData("ui/mask.png", pngFile(image));
    sJngOptions jng;
    jng.alphaDepth = 8;
    putData("ui/mask.jng", jngFile(image, jng));
    startAll();

    for (const char* path : {"ui/mask.png", "ui/mask.jng"}) {
        SCOPED_TRACE(path);
        cMask mask;
        graphics->getMask(path, mask);
        EXPECT_EQ(mask.getWidth(), 10u);
        EXPECT_EQ(mask.getHeight(), 3u);
        // 30 bits in (30 ÷ 8) + 1 bytes: (9, 0) is bit 9, the second bit of byte 1.
        EXPECT_EQ(mask.getBits(), (std::vector<Byte>{0x80, 0x40, 0x00, 0x04}));
        // Rows follow one another without padding: (9, 2) is bit 2 × 10 + 9 = 29, which is 0x80 >>
        // 5 = 0x04 in byte 3.
        EXPECT_TRUE(mask.get(9, 2));
        EXPECT_FALSE(mask.get(1, 0));
    }
}

TEST_F(Masks, ColourSamplesAreChannelsOverTwoHundredFiftyFive)
{
    sPixels image = solid(3, 2, 0xFF000000);
    image.argb[1] = 0x80FF4000;
    // Pixel (2, 1) has alpha 0 yet keeps its blue, 0x33 = 51 and 51 ÷ 255 = 0.2: samples are not
    // multiplied by their alpha.
    image.argb[5] = 0x00000033;
    putData("ui/c.png", pngFile(image));
    startAll();
    std::vector<DXColor> colours;
    UInt w = 0, h = 0;
    graphics->getColorMask("ui/c.png", colours, w, h);
    ASSERT_EQ(colours.size(), 6u);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(colours[0], DXColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(colours[1], DXColor(1.0f, 64 / 255.0f, 0.0f, 128 / 255.0f));
    EXPECT_EQ(colours[5], DXColor(0.0f, 0.0f, 0.2f, 0.0f));
}

TEST_F(Masks, PvrFilesAreLeftUnreadEvenWhenOnlyTheirTagIsThere)
{
    // Every byte but the four of the tag is zero, so the tag alone must be enough for the file to
    // be passed over.
    std::string pvr(48, '\0');
    pvr[44] = 'P';
    pvr[45] = 'V';
    pvr[46] = 'R';
    pvr[47] = '!';
    putData("ui/p.pvr", pvr);
    startAll();
    cMask mask;
    // Starts with a size and a set bit of its own, so that a mask left alone can be told from one
    // emptied or resized.
    mask.resize(2, 2);
    mask.set(1, 1, true);
    graphics->getMask("ui/p.pvr", mask);
    EXPECT_EQ(mask.getWidth(), 2u);
    EXPECT_TRUE(mask.get(1, 1));

    std::vector<DXColor> colours(1);
    UInt w = 7, h = 7;
    graphics->getColorMask("ui/p.pvr", colours, w, h);
    EXPECT_EQ(colours.size(), 1u);
    EXPECT_EQ(w, 7u);
}

TEST_F(Masks, MissingFileFailsWithTheMaskSignature)
{
    startAll();
    cMask mask;
    const std::string failure = failureOf([&] { graphics->getMask("ui/none.png", mask); });
    EXPECT_NE(failure.find("void cGraphics::getMask(const String &_texture, cMask &_res)"), std::string::npos)
        << failure;
}
