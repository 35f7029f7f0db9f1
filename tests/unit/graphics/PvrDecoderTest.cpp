// PVRTC decoding checked with hand-made blocks: colour forms, modulation modes,
// the twiddled block order, the wrap-around neighbourhood and the sizes.

#include "engine/graphics/decoders/PvrDecoder.h"
#include "unit/support/PvrFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

struct sBlockBits {
    ULong modulation;
    ULong color;
};

// Opaque colour A: 5-bit red and green, 4-bit blue. Opaque colour B: 5 bits each.
constexpr ULong opaqueA(ULong r, ULong g, ULong b4) { return 0x8000u | r << 10 | g << 5 | b4 << 1; }
constexpr ULong opaqueB(ULong r, ULong g, ULong b) { return 0x80000000u | r << 26 | g << 21 | b << 16; }
constexpr ULong kRedA = opaqueA(31, 0, 0);
constexpr ULong kBlueB = opaqueB(0, 0, 31);
constexpr ULong kPunchMode = 1;

std::string pvr(Byte type, UInt width, UInt height, const std::vector<sBlockBits>& blocks, ULong flags = 0)
{
    std::string out = TestSupport::pvrHeader(type | flags, width, height);
    for (const sBlockBits& b : blocks) {
        std::string block(8, '\0');
        for (int i = 0; i < 4; ++i) {
            block[i] = char((b.modulation >> (8 * i)) & 0xFF);
            block[4 + i] = char((b.color >> (8 * i)) & 0xFF);
        }
        out += block;
    }
    return out;
}

struct sDecoded {
    bool ok = false;
    UInt width = 0;
    UInt height = 0;
    std::unique_ptr<Byte[]> pixels;

    // Blue, green, red, alpha of (x, y).
    std::vector<int> at(UInt x, UInt y) const
    {
        const Byte* p = &pixels[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

sDecoded decode(const std::string& file)
{
    sDecoded d;
    Byte* pixels = nullptr;
    d.ok = decodePVR(reinterpret_cast<const Byte*>(file.data()), ULong(file.size()), d.width, d.height, pixels);
    d.pixels.reset(pixels);
    return d;
}

// An 8 × 8 image of four equal 4-bit blocks.
sDecoded uniform4(ULong modulation, ULong color)
{
    return decode(pvr(kPvrtc4, 8, 8, std::vector<sBlockBits>(4, {modulation, color})));
}

} // namespace

TEST(PvrDecoder, ColourFormsAndFourBitModulation)
{
    struct Case {
        const char* what;
        ULong modulation;
        ULong color;
        std::vector<int> bgra;
    };
    const Case cases[] = {
        {"opaque A", 0x00000000, kRedA | kBlueB, {0, 0, 255, 255}},
        {"opaque B", 0xFFFFFFFF, kRedA | kBlueB, {255, 0, 0, 255}},
        {"five-bit green widened", 0, opaqueA(0, 16, 0), {0, 132, 0, 255}},
        {"four-bit blue of A widened", 0, opaqueA(0, 0, 8), {140, 0, 0, 255}},
        {"translucent A", 0, 7u << 12 | 15u << 8, {0, 0, 255, 238}},
        {"translucent B", 0xFFFFFFFF, 3u << 28 | 8u << 16, {140, 0, 0, 102}},
        {"punch-through", 0xAAAAAAAA, kRedA | kBlueB | kPunchMode, {127, 0, 127, 0}},
        {"half in punch-through mode", 0x55555555, kRedA | kBlueB | kPunchMode, {127, 0, 127, 255}},
    };
    for (const Case& c : cases) {
        const sDecoded d = uniform4(c.modulation, c.color);
        ASSERT_TRUE(d.ok) << c.what;
        for (UInt y : {0u, 3u, 5u})
            for (UInt x : {0u, 2u, 7u})
                EXPECT_EQ(d.at(x, y), c.bgra) << c.what << " at " << x << "," << y;
    }
    // Two bits per pixel, row by row from the lowest bits: 0, 3, 5 and 8 eighths of B.
    const sDecoded ramp = uniform4(0xE4E4E4E4, kRedA | kBlueB);
    const std::vector<std::vector<int>> expected = {
        {0, 0, 255, 255}, {95, 0, 159, 255}, {159, 0, 95, 255}, {255, 0, 0, 255}};
    for (UInt x = 0; x < 8; ++x)
        EXPECT_EQ(ramp.at(x, 6), expected[x % 4]) << x;
}

TEST(PvrDecoder, BlocksLieInTwiddledOrderOnSquareAndOblongGrids)
{
    struct Case {
        UInt width, height;
        // Storage index of block (x, y), row by row.
        std::vector<UInt> order;
    };
    const Case cases[] = {
        {8, 8, {0, 2, 1, 3}},
        // 4 × 2 blocks: x's high bit above the interleaved low bits.
        {16, 8, {0, 2, 4, 6, 1, 3, 5, 7}},
        // 2 × 4 blocks: y's high bit above them.
        {8, 16, {0, 2, 1, 3, 4, 6, 5, 7}},
        {16, 16, {0, 2, 8, 10, 1, 3, 9, 11, 4, 6, 12, 14, 5, 7, 13, 15}},
    };
    for (const Case& c : cases)
        for (ULong flags : {0x0u, 0x10000u}) {
            const UInt blocksX = c.width / 4;
            std::vector<sBlockBits> blocks(c.order.size());
            for (size_t i = 0; i < blocks.size(); ++i)
                blocks[i] = {0, opaqueA(ULong(i) * 2, 0, 0)};
            const sDecoded d = decode(pvr(kPvrtc4, c.width, c.height, blocks, flags));
            ASSERT_TRUE(d.ok);
            for (size_t b = 0; b < c.order.size(); ++b) {
                const UInt x = UInt(b) % blocksX;
                const UInt y = UInt(b) / blocksX;
                // A block's centre pixel shows its own colour alone.
                const int v = int(c.order[b]) * 2;
                EXPECT_EQ(d.at(x * 4 + 2, y * 4 + 2)[2], v * 8 + v / 4)
                    << c.width << "x" << c.height << " block " << x << "," << y << " flags " << flags;
            }
        }
}

TEST(PvrDecoder, ColoursBlendBilinearlyAndWrapAroundTheEdges)
{
    // Only block (0, 0) is red; its centre is pixel (2, 2).
    std::vector<sBlockBits> blocks(4, {0, opaqueA(0, 0, 0)});
    blocks[0].color = kRedA;
    const sDecoded d = decode(pvr(kPvrtc4, 8, 8, blocks));
    struct Case {
        UInt x, y;
        int red;
    };
    const Case cases[] = {
        {2, 2, 255}, {6, 6, 0},
        // Half-way to the next centre, towards the right and, wrapping, towards the left.
        {4, 2, 127}, {0, 2, 127},
        // A quarter, wrapping from the far edge, and a quarter each way.
        {7, 2, 63}, {0, 0, 63}, {2, 7, 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.at(c.x, c.y)[2], c.red) << c.x << "," << c.y;
}

TEST(PvrDecoder, TwoBitModesDirectAndInterpolated)
{
    // Direct: one bit per pixel, a checkerboard of A and B.
    const sDecoded direct = decode(pvr(kPvrtc2, 16, 8, std::vector<sBlockBits>(4, {0x55AA55AA, kRedA | kBlueB})));
    ASSERT_TRUE(direct.ok);
    for (UInt y = 0; y < 8; ++y)
        for (UInt x = 0; x < 16; ++x)
            EXPECT_EQ(direct.at(x, y)[0], ((x + y) & 1) ? 255 : 0) << x << "," << y;

    // Interpolated: even rows store 8 eighths, odd rows 0. The first value's
    // low bit chooses one direction only over four neighbours, and then the
    // centre value's low bit (bit 20) vertical over horizontal; the centre's
    // low bit then copies its high bit (bit 21), as the first value's does.
    struct Case {
        const char* mode;
        ULong modulation;
        // Blue of (0,0), (1,0), (0,1) and the centre (4,2).
        std::vector<int> blue;
    };
    const Case cases[] = {
        {"four neighbours", 0x00EF00FE, {255, 127, 127, 159}},
        {"four neighbours, bit 20 set", 0x00FF00FE, {255, 127, 127, 255}},
        {"horizontal", 0x00EF00FF, {255, 255, 0, 255}},
        {"vertical", 0x00DF00FF, {255, 0, 255, 0}},
        {"vertical, centre high bit set", 0x00FF00FF, {255, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        const sDecoded d =
            decode(pvr(kPvrtc2, 16, 8, std::vector<sBlockBits>(4, {c.modulation, kRedA | kBlueB | kPunchMode})));
        ASSERT_TRUE(d.ok);
        const std::vector<int> blue = {d.at(0, 0)[0], d.at(1, 0)[0], d.at(0, 1)[0], d.at(4, 2)[0]};
        EXPECT_EQ(blue, c.blue) << c.mode;
    }
}

TEST(PvrDecoder, SizesAndRefusals)
{
    // 16 × 8 at two bits: 2 × 2 blocks; the result is width × height × 4 bytes.
    const sDecoded two = decode(pvr(kPvrtc2, 16, 8, std::vector<sBlockBits>(4, {0, kRedA})));
    ASSERT_TRUE(two.ok);
    EXPECT_EQ(two.width, 16u);
    EXPECT_EQ(two.height, 8u);
    // Smaller than the 2 × 2 block grid: decoded from it, cut to the image.
    const sDecoded tiny = decode(pvr(kPvrtc4, 2, 4, std::vector<sBlockBits>(4, {0, kRedA})));
    ASSERT_TRUE(tiny.ok);
    EXPECT_EQ(tiny.width, 2u);
    EXPECT_EQ(tiny.at(1, 3), (std::vector<int>{0, 0, 255, 255}));

    struct Case {
        const char* what;
        std::string file;
    };
    const Case refused[] = {
        {"pixel type 26", pvr(26, 8, 8, std::vector<sBlockBits>(4))},
        {"fewer blocks than 2 x 2", pvr(kPvrtc4, 4, 4, std::vector<sBlockBits>(3))},
        {"fewer blocks than the size needs", pvr(kPvrtc4, 16, 16, std::vector<sBlockBits>(15))},
        {"width not a power of two", pvr(kPvrtc4, 12, 8, std::vector<sBlockBits>(8))},
        {"header cut short", pvr(kPvrtc4, 8, 8, {}).substr(0, 40)},
    };
    for (const Case& c : refused) {
        UInt w = 77, h = 77;
        Byte* pixels = nullptr;
        EXPECT_FALSE(decodePVR(reinterpret_cast<const Byte*>(c.file.data()), ULong(c.file.size()), w, h, pixels))
            << c.what;
        EXPECT_EQ(w, 77u) << c.what;
        EXPECT_EQ(pixels, nullptr) << c.what;
    }
    UInt w = 0, h = 0;
    Byte* pixels = nullptr;
    EXPECT_FALSE(decodePVR(nullptr, 100, w, h, pixels));
}
