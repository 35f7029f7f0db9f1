// Device textures made from image files by the renderer, over the recording
// device: every format's pixels in the texel byte order, the power-of-two
// fallback, refused data, and the alpha mask and colour samples.

#include "unit/graphics/GraphicsTestFixture.h"
#include "unit/support/FailureText.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/PvrFiles.h"

#include "engine/graphics/decoders/PvrDecoder.h"
#include "engine/util/ErrorCallStack.h"

#include <fstream>
#include <functional>
#include <iterator>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

// A PVR file of the type and size with `blocks` 8-byte blocks, all zero but
// the opaque flags, so that every pixel decodes to opaque black.
std::string pvrFile(UInt type, UInt width, UInt height, size_t blocks)
{
    // The type byte and the flag share one header word, so each file built here also checks that
    // the decoder looks at the low byte alone.
    std::string out = pvrHeader(type | 0x10000u, width, height); // a flag above the type byte is ignored
    // The length 8 has to be given: the block starts with a zero byte, and a plain literal would
    // end there and add nothing. Bytes 5 and 7 carry the top bits of the block's two little-endian
    // 16-bit colours, 0x8000 each.
    for (size_t i = 0; i < blocks; ++i)
        out += std::string("\0\0\0\0\0\x80\0\x80", 8);
    return out;
}

// Renders through the recording device and keeps the textures that load makes until TearDown.
// Tests that expect a refusal call getResource themselves or wrap load in failureOf.
class DeviceTextures : public GraphicsFixture {
public:
    void SetUp() override { make(); }
    void TearDown() override
    {
        // Textures are released while the renderer still exists; only then is it reset.
        for (iDeviceTexture* t : made)
            t->release();
        made.clear();
        graphics.reset();
    }

    iDeviceTexture* load(const std::string& bytes, sImageInfo& info, eResourceLoadType pool = RLT_MANAGED)
    {
        iDeviceTexture* texture = nullptr;
        // The two zeros are the width and height, which only the empty texture needs; here the
        // size comes from the image and is reported in info. If the call throws, the push below is
        // not reached, so TearDown has nothing extra to release.
        graphics->getResource(bytes.data(), ULong(bytes.size()), texture, pool, &info, 0, 0);
        made.push_back(texture);
        return texture;
    }

    static std::vector<Byte> texel(iDeviceTexture* t, UInt x, UInt y)
    {
        sLockedRect locked;
        t->lockRect(0, locked, LOCK_READONLY);
        // Rows are pitch bytes apart, which need not be width × 4. With a pitch of 64, texel (2,
        // 1) starts at byte 64 + 8 = 72. The four bytes are copied out before unlocking, because
        // the pointer must not be used afterwards.
        const Byte* p = static_cast<const Byte*>(locked.bits) + size_t(y) * UInt(locked.pitch) + x * 4;
        std::vector<Byte> out(p, p + 4);
        t->unlockRect(0);
        return out;
    }

    static sSurfaceDesc desc(iDeviceTexture* t)
    {
        sSurfaceDesc d;
        t->getLevelDesc(0, d);
        return d;
    }

    // One reference for each texture to be released in TearDown; a test that calls getResource
    // directly has to add its texture here itself.
    std::vector<iDeviceTexture*> made;
};

::testing::AssertionResult nearTexel(const std::vector<Byte>& actual, const std::vector<Byte>& expected, int tolerance)
{
    // Stops at the first byte that is too far off. Byte 0 is blue and byte 3 alpha, so the index
    // in the message tells which channel differs.
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(int(actual[i]) - int(expected[i])) > tolerance)
            return ::testing::AssertionFailure()
                   << "byte " << i << " is " << int(actual[i]) << ", expected " << int(expected[i]);
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(DeviceTextures, EveryFormatLoadsWithTexelsInBlueGreenRedAlphaOrder)
{
    // Left half one colour, right half another: also shows that rows and
    // columns are not swapped or flipped.
    sPixels image = solid(16, 8, 0xFF2060C0);
    // The right half is split again at row 4, translucent above and opaque below, so a vertical
    // flip shows as well as a horizontal one.
    for (UInt y = 0; y < 8; ++y)
        for (UInt x = 8; x < 16; ++x)
            image.argb[y * 16 + x] = y < 4 ? 0x80E0A040 : 0xFF10F010;
    // JPEG stores no alpha and must load as opaque, so its expected pixels have alpha forced to
    // 255: 0x80E0A040 becomes 0xFFE0A040.
    sPixels opaque = image;
    for (ULong& p : opaque.argb)
        p |= 0xFF000000;
    sJngOptions jpegAlpha;
    jpegAlpha.jpegAlpha = true;

    struct Case {
        const char* name;
        std::string bytes;
        const sPixels* expected;
        int tolerance;
    };
    // The lossless formats must match exactly. Those with JPEG colour may be off by 4 in each
    // byte.
    const Case cases[] = {
        {"png", pngFile(image), &image, 0},
        {"tga", tgaFile(image), &image, 0},
        {"bmp", bmpFile(image), &image, 0},
        {"jpeg", jpegFile(opaque), &opaque, 4},
        {"jng with png alpha", jngFile(image), &image, 4},
        {"jng with jpeg alpha", jngFile(image, jpegAlpha), &image, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sImageInfo info;
        iDeviceTexture* t = load(c.bytes, info);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(info.width, 16u);
        EXPECT_EQ(info.height, 8u);
        EXPECT_EQ(desc(t).format, ULong(FMT_A8R8G8B8));
        // The samples are the outer corners and both sides of each colour edge: columns 7 and 8,
        // rows 3 and 4.
        for (UInt y : {0u, 3u, 4u, 7u})
            for (UInt x : {0u, 7u, 8u, 15u})
                EXPECT_TRUE(nearTexel(texel(t, x, y), bgra(c.expected->at(x, y)), c.tolerance))
                    << "at " << x << "," << y;
    }
}

TEST_F(DeviceTextures, DdsTexturesLoadAndDamagedOnesAreInvalidData)
{
    std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/textures/test_dxt5.dds", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string dds((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sImageInfo info;
    iDeviceTexture* t = load(dds, info);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(info.width, 16u);
    EXPECT_EQ(info.height, 8u);
    // The checker's cells are two pixels wide, so x = 0 lies in the blue cell and x = 2 in the
    // white one with alpha 0x40.
    EXPECT_EQ(texel(t, 0, 0), std::vector<Byte>({0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(texel(t, 2, 0), std::vector<Byte>({0xFF, 0xFF, 0xFF, 0x40}));

    // 128 bytes of signature and header leave 12 bytes of data, less than a single 16-byte DXT5
    // block, while 16 × 8 pixels need eight.
    const std::string cut = dds.substr(0, 140);
    const std::string failure = failureOf([&] { load(cut, info); });
    EXPECT_NE(failure.find("D3DXCreateTextureFromFileInMemoryEx(...)\nD3DXERR_INVALIDDATA"), std::string::npos)
        << failure;
}

TEST_F(DeviceTextures, JngAlphaOfEveryDepthAndGreyColour)
{
    // Alpha is either 0 or 255, which even one bit can hold, and the colour is grey so that the
    // grey files can hold it too. Five pixels at 1, 2 or 4 bits do not fill whole bytes, so row
    // padding is covered. Index 7 is pixel (2, 1).
    sPixels image = solid(5, 3, 0xFF808080);
    image.argb[1] = 0x00808080;
    image.argb[7] = 0x00808080;
    struct Case {
        UInt depth;
        bool grey;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{4, true}, Case{8, true}, Case{16, false}}) {
        SCOPED_TRACE(c.depth);
        sJngOptions options;
        options.alphaDepth = c.depth;
        options.grey = c.grey;
        sImageInfo info;
        iDeviceTexture* t = load(jngFile(image, options), info);
        for (UInt y = 0; y < 3; ++y)
            for (UInt x = 0; x < 5; ++x)
                EXPECT_TRUE(nearTexel(texel(t, x, y), bgra(image.at(x, y)), 3)) << x << "," << y;
    }
}

TEST_F(DeviceTextures, PvrTypesDecodeToTheirSizeAndOtherTypesAreRefused)
{
    sImageInfo info;
    // 16 × 8 pixels in 4 blocks make 32 pixels a block for this type; type 25 below has 16 a
    // block.
    iDeviceTexture* t2 = load(pvrFile(24, 16, 8, 4), info);
    EXPECT_EQ(info.width, 16u);
    EXPECT_EQ(info.height, 8u);
    EXPECT_EQ(texel(t2, 15, 7), bgra(0xFF000000));
    // 4 × 4 pixels are still stored as 2 × 2 blocks.
    iDeviceTexture* t4 = load(pvrFile(25, 4, 4, 4), info);
    EXPECT_EQ(info.width, 4u);
    EXPECT_EQ(desc(t4).width, 4u);

    iDeviceTexture* none = nullptr;
    // The first has an unknown type. The last has all the data it needs, 3 × 2 blocks, and is
    // refused for its width of 12, which is not a power of two. All three give the same text.
    const std::string refused[] = {
        pvrFile(26, 16, 8, 4),
        // Shorter than the 2 × 2 blocks its header asks for.
        pvrFile(25, 8, 8, 3),
        pvrFile(25, 12, 8, 6),
    };
    for (const std::string& bytes : refused) {
        const std::string failure = failureOf(
            [&] { graphics->getResource(bytes.data(), ULong(bytes.size()), none, RLT_MANAGED, &info, 0, 0); });
        EXPECT_NE(failure.find("PVR data of an unsupported kind"), std::string::npos) << failure;
        EXPECT_NE(failure.find("void getTexture("), std::string::npos) << failure;
    }
    EXPECT_EQ(none, nullptr);
}

TEST_F(DeviceTextures, DecoderFailuresAreRefusedWithAText)
{
    const sPixels image = solid(4, 4, 0xFF102030);
    sJngOptions noColour;
    noColour.withColour = false;
    sJngOptions noAlpha;
    noAlpha.withAlpha = false;
    std::string badChecksum = jngFile(image);
    // Byte 40 follows the 8-byte signature, the 28-byte JHDR chunk and the next chunk's length, so
    // it falls in that chunk's type. The checksum covers the type, while the length stays intact.
    badChecksum[40] ^= 0x55;
    std::string cut = jngFile(image);
    // More than the 12 bytes of the closing IEND chunk, so the cut reaches into the chunk before
    // it.
    cut.resize(cut.size() - 20);
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"jng without pixels", jngFile(image, noColour), "JNG data without an image."},
        {"jng without its alpha", jngFile(image, noAlpha), "JNG image without its alpha data."},
        {"damaged chunk", badChecksum, "JNG chunk with a wrong checksum."},
        {"cut short", cut, "JNG"},
        {"no image at all", "not an image file", "D3DXCreateTextureFromFileInMemoryEx(...)\nD3DXERR_INVALIDDATA"},
    };
    // Compared again at the end: refused data must fail before any texture is asked of the device.
    const size_t before = device().count("createTexture");
    for (const Case& c : cases) {
        iDeviceTexture* t = nullptr;
        sImageInfo info;
        const std::string failure = failureOf(
            [&] { graphics->getResource(c.bytes.data(), ULong(c.bytes.size()), t, RLT_MANAGED, &info, 0, 0); });
        EXPECT_NE(failure.find(c.text), std::string::npos) << c.name << ": " << failure;
        EXPECT_EQ(t, nullptr) << c.name;
    }
    EXPECT_EQ(device().count("createTexture"), before);
}

TEST_F(DeviceTextures, RefusedSizeFallsBackToPowersOfTwoWithTheImageInTheCorner)
{
    sPixels image = solid(100, 60, 0xFF0000FF);
    // Marks the image's last pixel, (99, 59), so that the copy's far corner can be told from the
    // zero texels beyond it.
    image.argb[59 * 100 + 99] = 0xFFFF0000;
    const size_t before = device().count("createTexture");
    // Only the next creation fails, so the retry with the rounded size succeeds.
    device().nextCreateResult = DR_INVALIDCALL;
    sImageInfo info;
    iDeviceTexture* t = load(pngFile(image), info);
    // The reported size stays that of the image, not of the 128 × 64 texture, so callers can tell
    // the used part from the padding.
    EXPECT_EQ(info.width, 100u);
    EXPECT_EQ(info.height, 60u);
    const auto creates = device().named("createTexture");
    ASSERT_EQ(creates.size(), before + 2);
    EXPECT_EQ(creates[before].args, (std::vector<ULong>{100, 60, 1, 0, FMT_A8R8G8B8, POOL_MANAGED}));
    EXPECT_EQ(creates[before + 1].args, (std::vector<ULong>{128, 64, 1, 0, FMT_A8R8G8B8, POOL_MANAGED}));
    EXPECT_EQ(texel(t, 0, 0), bgra(0xFF0000FF));
    EXPECT_EQ(texel(t, 99, 59), bgra(0xFFFF0000));
    EXPECT_EQ(texel(t, 100, 59), bgra(0));
    EXPECT_EQ(texel(t, 99, 60), bgra(0));
}

TEST_F(DeviceTextures, EmptyTextureIsZeroAndTaggedDataOfOnly48BytesIsNoPvr)
{
    iDeviceTexture* t = nullptr;
    graphics->getResource(nullptr, 0, t, RLT_VIDEOMEM, nullptr, 8, 4);
    // This texture did not come through load, so it is handed to TearDown here.
    made.push_back(t);
    EXPECT_EQ(desc(t).width, 8u);
    for (UInt y = 0; y < 4; ++y)
        for (UInt x = 0; x < 8; ++x)
            EXPECT_EQ(texel(t, x, y), bgra(0));

    // Exactly 48 bytes with the tag: not PVR, and no other format either.
    const std::string tagged = pvrFile(25, 8, 8, 0).substr(0, 48);
    iDeviceTexture* none = nullptr;
    // The text must be that of the general image loader, which shows that the data was passed on
    // and not refused as PVR.
    const std::string failure =
        failureOf([&] { graphics->getResource(tagged.data(), 48, none, RLT_MANAGED, nullptr, 0, 0); });
    EXPECT_NE(failure.find("D3DXCreateTextureFromFileInMemoryEx(...)"), std::string::npos) << failure;
}

TEST_F(DeviceTextures, BuffersFallBackToTheManagedPoolOnlyFromVideoMemory)
{
    iIndexBuffer* indices = nullptr;
    device().nextCreateResult = DR_OUTOFVIDEOMEMORY;
    // The caller sees success, as the second attempt in the managed pool worked. Ten 16-bit
    // indices make the 20 bytes recorded below.
    EXPECT_EQ(graphics->getResource(10, indices, RLT_VIDEOMEM), DR_OK);
    auto calls = device().named("createIndexBuffer");
    EXPECT_EQ(calls.back().args, (std::vector<ULong>{20, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED}));
    indices->release();

    iVertexBuffer* vertices = nullptr;
    device().nextCreateResult = DR_OUTOFVIDEOMEMORY;
    // Outside video memory there is no second attempt: the device's code is returned and the
    // pointer stays null.
    EXPECT_EQ(graphics->getResource(4, 24, kSpriteFvf, vertices, RLT_SYSTEMMEM), DR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(vertices, nullptr);
}
