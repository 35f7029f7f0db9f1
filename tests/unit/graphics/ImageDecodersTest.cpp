// The image decoders against hostile headers: every size is checked before
// anything is allocated, and formats the game never ships are refused.

#include "unit/support/ImageWriters.h"

#include "engine/graphics/decoders/CommonImageDecoder.h"
#include "engine/graphics/decoders/JngReader.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace Engine;
using namespace TestSupport;

namespace {

// Builds small valid image files in memory, damages chosen header bytes and checks how the
// decoders answer. The patch helpers overwrite fields in place, so offsets must lie inside the
// file; PNG and JNG files then need their checksums renewed, or the damage would show as a bad
// checksum instead of the fault under test. Refusals are matched by a part of their message, which
// proves that the intended check fired. A refused file must also leave the decoded width at 0.
void put16be(std::string& bytes, size_t at, UInt value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value);
}

// High half first: 65000 is stored as 00 00 FD E8.
void putBigEndian32(std::string& bytes, size_t at, UInt value)
{
    put16be(bytes, at, value >> 16);
    put16be(bytes, at + 2, value & 0xFFFF);
}

// Each char goes through Byte before widening. Where char is signed, 0xFF would otherwise become a
// negative number and fill the higher bits.
UInt get32be(const std::string& bytes, size_t at)
{
    return UInt(Byte(bytes[at])) << 24 | UInt(Byte(bytes[at + 1])) << 16 | UInt(Byte(bytes[at + 2])) << 8
         | UInt(Byte(bytes[at + 3]));
}

// Recomputes every chunk checksum of a PNG or JNG file after a patch.
std::string withFreshChecksums(std::string bytes)
{
    // Chunks start after the 8-byte signature and take 12 bytes plus their data: length, type,
    // data, checksum. The checksum covers type and data but not the length. The walk steps by the
    // stored lengths, so a patch must leave those intact.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const UInt length = get32be(bytes, at);
        const auto* type = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        putBigEndian32(bytes, at + 8 + length, UInt(crc32(crc32(0, nullptr, 0), type, uInt(length + 4))));
        at += 12 + length;
    }
    return bytes;
}

// Sets the frame size of the `nth` baseline JPEG frame header in the bytes.
std::string withJpegFrameSize(std::string bytes, UInt width, UInt height, int nth = 0)
{
    // In the frame header the marker and the length take two bytes each and the precision one,
    // which puts the height at 5 and the width at 7. Each further search starts past the marker
    // just found; `nth` 1 reaches the alpha frame of a JNG that has JPEG alpha.
    size_t at = 0;
    for (int i = 0; i <= nth; ++i)
        at = bytes.find("\xFF\xC0", i == 0 ? 0 : at + 2);
    EXPECT_NE(at, std::string::npos);
    put16be(bytes, at + 5, height);
    put16be(bytes, at + 7, width);
    return bytes;
}

// Only a view: the string must outlive the pointer.
const Byte* data(const std::string& bytes)
{
    return reinterpret_cast<const Byte*>(bytes.data());
}

} // namespace

TEST(ImageDecoders, JngChecksItsJpegFramesAgainstItsHeaderAndThePixelBudgetBeforeDecoding)
{
    const sPixels image = solid(8, 8, 0xFF336699);
    sJngOptions jpegAlpha;
    jpegAlpha.jpegAlpha = true;
    std::string huge = withFreshChecksums(withJpegFrameSize(jngFile(image), 65000, 65000));
    // Width and height lie at 16 and 20, after the signature and the chunk's length and type. With
    // the header changed to agree with the frame, only the pixel budget can refuse the file. Its
    // checksum is stale until the table below renews it.
    putBigEndian32(huge, 16, 65000);
    putBigEndian32(huge, 20, 65000);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The first two keep the 8 × 8 header. In the second only the alpha frame's width is wrong, so
    // checking the colour frame alone would miss it.
    const Case cases[] = {
        {"colour frame larger than the header",
         withFreshChecksums(withJpegFrameSize(jngFile(image), 65000, 65000)), "differs in size"},
        {"alpha frame larger than the header",
         withFreshChecksums(withJpegFrameSize(jngFile(image, jpegAlpha), 60000, 8, 1)), "differs in size"},
        {"header and frame agree on a size past the budget", withFreshChecksums(huge), "unsupported size"},
    };
    for (const Case& c : cases) {
        sDecodedImage decoded;
        String error;
        EXPECT_FALSE(readJNG(data(c.bytes), ULong(c.bytes.size()), decoded, error)) << c.name;
        EXPECT_NE(error.find(c.reason), String::npos) << c.name << ": " << error;
        EXPECT_EQ(decoded.width, 0u) << c.name;
    }
    // The counterpart: an unpatched file with JPEG alpha decodes, so the refusals above come from
    // the patches.
    sDecodedImage decoded;
    String error;
    const std::string fine = jngFile(image, jpegAlpha);
    ASSERT_TRUE(readJNG(data(fine), ULong(fine.size()), decoded, error)) << error;
    EXPECT_EQ(decoded.width, 8u);
}

TEST(ImageDecoders, EachCommonFormatDecodesToTheSamePixels)
{
    sPixels image = solid(5, 3, 0xFF2040C0);
    // The last pixel, row 2 and column 4 (2 × 5 + 4), gets its own alpha. A decoder that flipped
    // the rows or the columns would put it elsewhere.
    image.argb[14] = 0x80FFFFFF;
    struct Case {
        const char* name;
        std::string bytes;
        bool keepsAlpha;
    };
    const Case cases[] = {
        {"png", pngFile(image), true},
        {"jpeg", jpegFile(image), false},
        {"tga", tgaFile(image), true},
        {"bmp", bmpFile(image), true},
    };
    for (const Case& c : cases) {
        sDecodedImage decoded;
        String error;
        ASSERT_TRUE(decodeCommonImage(data(c.bytes), ULong(c.bytes.size()), decoded, &error)) << c.name << error;
        ASSERT_EQ(decoded.width, 5u) << c.name;
        ASSERT_EQ(decoded.height, 3u) << c.name;
        // Decoded bytes run blue, green, red, alpha, so 0xFF2040C0 begins with C0. The tolerance
        // of 4 leaves room for JPEG's loss.
        const Byte* first = &decoded.pixels[0];
        EXPECT_NEAR(first[0], 0xC0, 4) << c.name;
        EXPECT_NEAR(first[1], 0x40, 4) << c.name;
        EXPECT_NEAR(first[2], 0x20, 4) << c.name;
        EXPECT_EQ(first[3], 0xFF) << c.name;
        if (c.keepsAlpha) {
            // Byte 59, the alpha of pixel 14. JPEG stores no alpha and is left out.
            EXPECT_EQ(decoded.pixels[14 * 4 + 3], 0x80) << c.name;
        }
    }
}

TEST(ImageDecoders, OtherFormatsDamageAndSizesPastTheBudgetAreRefusedQuickly)
{
    const sPixels image = solid(4, 4, 0xFF808080);
    std::string hugePng = pngFile(image);
    // 65000 × 65000 is 4,225,000,000 pixels: the count just fits 32 bits, but the size at four
    // bytes a pixel does not.
    putBigEndian32(hugePng, 16, 65000);
    putBigEndian32(hugePng, 20, 65000);
    std::string zeroWidthTga = tgaFile(image);
    // TGA keeps its width in bytes 12 and 13.
    zeroWidthTga[12] = zeroWidthTga[13] = 0;
    std::string shortTga = tgaFile(image);
    // Width and height become 0x0F0F, 3855 each, while the data still holds 4 × 4 pixels.
    shortTga.replace(12, 4, std::string("\x0f\x0f\x0f\x0f", 4));
    std::string zeroWidthBmp = bmpFile(image);
    zeroWidthBmp.replace(18, 4, std::string(4, '\0'));
    std::string hugeBmp = bmpFile(image);
    // BMP sizes are little-endian, so 30 75 00 00 is 30000. The explicit length keeps the zero
    // bytes, at which a plain literal would end.
    hugeBmp.replace(18, 8, std::string("\x30\x75\0\0\x30\x75\0\0", 8));
    // A Huffman table whose code counts add up to more codes than it holds.
    std::string badHuffman = jpegFile(image);
    const size_t table = badHuffman.find("\xFF\xC4");
    // Stops here if there is no table, since the loop would otherwise write at a meaningless
    // offset.
    ASSERT_NE(table, std::string::npos);
    // The 16 code counts follow the marker, the length and the table's id byte. At 255 each they
    // claim 4080 codes, where a table holds at most 256.
    for (size_t i = 0; i < 16; ++i)
        badHuffman[table + 5 + i] = '\xFF';
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason; // empty: no image at all
    };
    // Two kinds of size are told apart: 65000 × 65000 breaks the budget, whereas 4000 × 4000
    // passes it and is refused because the file is too short to hold such a picture. JPEG has no
    // chunk checksums to renew.
    const Case cases[] = {
        {"gif", std::string("GIF89a\xFF\xFF\xFF\xFF\0\0", 12), "GIF images are not supported"},
        {"psd", std::string("8BPS\0\1\0\0\0\0\0\0\0\3\x7F\xFF\x7F\xFF\0\x10\0\3", 22), "PSD images are not supported"},
        {"hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 30000 +X 30000\n", "HDR images are not supported"},
        {"16-bit pnm", "P6 30000 30000 65535\n", "PNM images are not supported"},
        {"png past the budget", withFreshChecksums(hugePng), "pixel budget"},
        {"jpeg past the budget", withJpegFrameSize(jpegFile(image), 65000, 65000), "pixel budget"},
        {"bmp past the budget", hugeBmp, "pixel budget"},
        {"jpeg with a bad huffman table", badHuffman, "JPEG data"},
        // 49 bytes of run-length TGA claiming 1536×9482 pixels.
        {"short run-length tga",
         std::string("\0\0\x0b\x3e\xd8\xff\0\0\0\0\0\x06\0\x06\x0a\x25\x20\xd8\x08\x47\xff\0\0\0\0\x06\0\x06"
                     "\x0a\x20\x08\x47\0\xff\x28\xc0\x40\0\xff\x28\xc0\x40\x89\x46\x01\0\x10\x61\0", 49),
         "too short"},
        {"short jpeg frame", withJpegFrameSize(jpegFile(image), 4000, 4000), "too short"},
        {"short uncompressed tga", shortTga, "too short"},
        {"zero-width tga", zeroWidthTga, ""},
        {"zero-width bmp", zeroWidthBmp, "empty"},
        {"text", "not an image file", ""},
    };
    for (const Case& c : cases) {
        sDecodedImage decoded;
        // Starts non-empty, so that the cases without a reason prove the decoder clears the
        // message.
        String error = "stale";
        EXPECT_FALSE(decodeCommonImage(data(c.bytes), ULong(c.bytes.size()), decoded, &error)) << c.name;
        if (*c.reason) {
            EXPECT_NE(error.find(c.reason), String::npos) << c.name << ": " << error;
        } else {
            EXPECT_EQ(error, "") << c.name;
        }
        EXPECT_EQ(decoded.width, 0u) << c.name;
        EXPECT_TRUE(decoded.pixels.empty()) << c.name;
    }
}
