// DDS decoding: the shipped test textures (made by tools/texgen.py) in every
// kind of block and pixel data, hand-made blocks for the interpolated colours
// and alphas, and the data that is refused before anything is allocated.

#include "engine/graphics/decoders/DdsDecoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Engine;

namespace {

std::string shipped(const std::string& name)
{
    std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/textures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bool decode(const std::string& bytes, sDecodedImage& image)
{
    return decodeDDS(reinterpret_cast<const Byte*>(bytes.data()), ULong(bytes.size()), image);
}

// Texel bytes blue, green, red, alpha of an RRGGBBAA colour.
std::vector<int> texel(unsigned rgba)
{
    return {int((rgba >> 8) & 255), int((rgba >> 16) & 255), int(rgba >> 24), int(rgba & 255)};
}

std::vector<int> at(const sDecodedImage& image, UInt x, UInt y)
{
    const Byte* p = &image.pixels[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::string u32(unsigned v)
{
    return {char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char(v >> 24)};
}

// A header for `code` block data ("DXT1" ...) or, with an empty code, masked
// pixels of `bits` with the masks red, green, blue and alpha (alpha 0: none).
std::string header(UInt width, UInt height, const std::string& code, UInt bits = 0,
                   const std::vector<unsigned>& masks = {0, 0, 0, 0})
{
    std::string out = "DDS " + u32(124) + u32(0x1007) + u32(height) + u32(width) + u32(0) + u32(0) + u32(0);
    out += std::string(44, '\0');
    if (!code.empty())
        out += u32(32) + u32(0x4) + code + std::string(20, '\0');
    else
        out += u32(32) + u32(0x40 | (masks[3] ? 1 : 0)) + u32(0) + u32(bits) + u32(masks[0]) + u32(masks[1])
               + u32(masks[2]) + u32(masks[3]);
    return out + u32(0x1000) + std::string(16, '\0');
}

} // namespace

TEST(DdsDecoder, ShippedTexturesOfEveryKindDecodeToTheirChecker)
{
    struct Case {
        const char* file;
        UInt width, height;
        unsigned first, second; // RRGGBBAA of the checker's two cells, as decoded
    };
    const Case cases[] = {
        // DXT1 with holes: the three-colour form and its transparent black.
        {"test_dxt1.dds", 16, 8, 0xFF0000FF, 0x00000000},
        // Four-bit alpha: 0x80 is stored as 8 sixteenths, read back as 8 × 17.
        {"test_dxt3.dds", 10, 6, 0xFF0000FF, 0x00FF0088},
        // The smaller levels that follow are not read.
        {"test_dxt5.dds", 16, 8, 0x0000FFFF, 0xFFFFFF40},
        {"test_argb8888.dds", 8, 4, 0xFF000080, 0x00FF00FF},
        {"test_rgb565.dds", 8, 4, 0xFF0000FF, 0x0000FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        sDecodedImage image;
        ASSERT_TRUE(decode(shipped(c.file), image));
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_EQ(image.pixels.size(), size_t(c.width) * c.height * 4);
        for (UInt y = 0; y < c.height; ++y)
            for (UInt x = 0; x < c.width; ++x)
                ASSERT_EQ(at(image, x, y), texel(((x / 2 + y / 2) & 1) ? c.second : c.first)) << x << "," << y;
    }
}

TEST(DdsDecoder, BlocksInterpolateTheirColoursAndAlphas)
{
    // White and black with the indices 0 to 3 along the first row.
    const std::string colours = std::string("\xFF\xFF\x00\x00", 4) + u32(0xE4);
    // c0 > c1: two thirds and one third between them.
    sDecodedImage four;
    ASSERT_TRUE(decode(header(4, 1, "DXT1") + colours, four));
    EXPECT_EQ(at(four, 2, 0), std::vector<int>({170, 170, 170, 255}));
    EXPECT_EQ(at(four, 3, 0), std::vector<int>({85, 85, 85, 255}));
    // c0 <= c1 in DXT1: the half-way colour and transparent black.
    sDecodedImage three;
    ASSERT_TRUE(decode(header(4, 1, "DXT1") + std::string("\x00\x00\xFF\xFF", 4) + u32(0xE4), three));
    EXPECT_EQ(at(three, 2, 0), std::vector<int>({127, 127, 127, 255}));
    EXPECT_EQ(at(three, 3, 0), std::vector<int>({0, 0, 0, 0}));
    // DXT3 and DXT5 always interpolate four colours.
    sDecodedImage dxt3;
    ASSERT_TRUE(decode(header(4, 1, "DXT3") + std::string(8, '\xFF') + std::string("\x00\x00\xFF\xFF", 4)
                           + u32(0xE4), dxt3));
    EXPECT_EQ(at(dxt3, 3, 0), std::vector<int>({170, 170, 170, 255}));

    // DXT5 alpha: a0 > a1 gives six steps between them; a0 <= a1 four, then 0 and 255.
    struct Case {
        const char* what;
        int a0, a1;
        std::vector<int> alphas; // of the indices 0 to 7 on the first two rows
    };
    const Case cases[] = {
        {"eight values", 255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
        {"six values and the ends", 0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
    };
    for (const Case& c : cases) {
        ULongLong bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= ULongLong(i) << (3 * i);
        std::string block{char(c.a0), char(c.a1)};
        for (int i = 0; i < 6; ++i)
            block += char((bits >> (8 * i)) & 255);
        sDecodedImage image;
        ASSERT_TRUE(decode(header(4, 2, "DXT5") + block + colours, image)) << c.what;
        std::vector<int> alphas;
        for (UInt i = 0; i < 8; ++i)
            alphas.push_back(at(image, i % 4, i / 4)[3]);
        EXPECT_EQ(alphas, c.alphas) << c.what;
    }
}

TEST(DdsDecoder, RefusesWhatItDoesNotReadAndDataShorterThanTheHeaderSays)
{
    const std::string block(8, '\0');
    const std::vector<unsigned> argb = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    std::string wrongSize = header(4, 4, "DXT1") + block;
    wrongSize[4] = 100;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"no signature", "XDS " + (header(4, 4, "DXT1") + block).substr(4)},
        {"header cut short", header(4, 4, "DXT1").substr(0, 100)},
        {"wrong header size", wrongSize},
        {"one block short", header(8, 4, "DXT1") + block},
        {"one byte short of a DXT5 block", header(4, 4, "DXT5") + std::string(15, '\0')},
        {"premultiplied DXT2", header(4, 4, "DXT2") + std::string(16, '\0')},
        {"later header form", header(4, 4, "DX10") + std::string(64, '\0')},
        {"zero width", header(0, 4, "DXT1") + block},
        {"side past the limit", header(0x10000, 4, "DXT1") + block},
        {"pixels past the budget", header(0x8000, 0x8000, "DXT1") + block},
        {"8-bit pixels", header(2, 1, "", 8, {0xE0, 0x1C, 0x3, 0}) + "ab"},
        {"32-bit pixels cut short", header(2, 2, "", 32, argb) + std::string(15, '\0')},
        {"neither blocks nor masks", header(4, 4, "", 32, argb).replace(80, 4, u32(0x20000)) + std::string(64, '\0')},
    };
    for (const Case& c : cases) {
        sDecodedImage image;
        image.width = 7;
        EXPECT_FALSE(decode(c.bytes, image)) << c.what;
        EXPECT_EQ(image.width, 7u) << c.what;
        EXPECT_TRUE(image.pixels.empty()) << c.what;
    }
}
