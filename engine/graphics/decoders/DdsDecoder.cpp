/*
 * Turns a DDS file held in memory into 32-bit blue, green, red, alpha pixels. decodeDDS checks the
 * signature, header and dimensions first, then uses the pixel format flags to choose between two
 * paths. Block-compressed data goes through decodeBlocks, which unpacks 4×4 blocks, and plain
 * pixels go through decodeMasked, which picks channels out by bit mask. Both store their results
 * through put, which does no bounds checks, so the size checks and the resize in decodeDDS have to
 * come first.
 */
#include "engine/graphics/decoders/DdsDecoder.h"

#include <cstring>

namespace Engine {

namespace {

constexpr ULong kHeaderSize = 128; // the signature and the 124-byte header
// Besides bounding the image, this keeps sums such as width + 3 far from wrapping in 32 bits.
constexpr UInt kSideLimit = 0x8000;
// 64 Mi pixels: 256 MiB of decoded texels at most.
constexpr ULongLong kPixelBudget = 1ull << 26;

constexpr UInt kFlagAlphaPixels = 0x1;
constexpr UInt kFlagFourCC = 0x4;
constexpr UInt kFlagRgb = 0x40;

// Reads a little-endian word byte by byte, so the offset needs no alignment. The caller must make
// sure that four bytes are there.
UInt wordAt(const Byte* data, ULong offset)
{
    const Byte* b = data + offset;
    return UInt(b[0]) | (UInt(b[1]) << 8) | (UInt(b[2]) << 16) | (UInt(b[3]) << 24);
}

// Packs the letters in the same byte order as wordAt, so a code read from the file compares
// directly. The array length of 5 is four letters and the terminating null.
UInt fourCC(const char (&text)[5])
{
    return UInt(Byte(text[0])) | (UInt(Byte(text[1])) << 8) | (UInt(Byte(text[2])) << 16)
           | (UInt(Byte(text[3])) << 24);
}

struct sColor {
    Int r, g, b, a;
};

// Copies each channel's top bits into its empty low bits, so that the full value reaches 255: red
// 31 gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
sColor from565(UInt value)
{
    const Int r = Int((value >> 11) & 31);
    const Int g = Int((value >> 5) & 63);
    const Int b = Int(value & 31);
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255};
}

sColor mixColors(const sColor& x, Int wx, const sColor& y, Int wy)
{
    const Int sum = wx + wy;
    return {(x.r * wx + y.r * wy) / sum, (x.g * wx + y.g * wy) / sum, (x.b * wx + y.b * wy) / sum, 255};
}

// The pixel must lie inside the image and the store must already have its full size.
void put(sDecodedImage& image, UInt x, UInt y, const sColor& c)
{
    Byte* to = &image.pixels[(size_t(y) * image.width + x) * 4];
    to[0] = Byte(c.b);
    to[1] = Byte(c.g);
    to[2] = Byte(c.r);
    to[3] = Byte(c.a);
}

// The four colours of a colour block. The three-colour form with a transparent
// fourth exists only in DXT1; the other kinds always interpolate four.
void blockPalette(const Byte* block, Bool threeColourForm, sColor (&palette)[4])
{
    const UInt c0 = UInt(block[0]) | (UInt(block[1]) << 8);
    const UInt c1 = UInt(block[2]) | (UInt(block[3]) << 8);
    palette[0] = from565(c0);
    palette[1] = from565(c1);
    // The order of the two raw 16-bit values selects the form, and equal values count as the
    // three-colour one. With white and black as end colours, four-colour interpolation gives greys
    // of 170 and 85.
    if (c0 > c1 || !threeColourForm) {
        palette[2] = mixColors(palette[0], 2, palette[1], 1);
        palette[3] = mixColors(palette[0], 1, palette[1], 2);
    } else {
        palette[2] = mixColors(palette[0], 1, palette[1], 1);
        palette[3] = {0, 0, 0, 0};
    }
}

// Sixteen alpha values of a DXT3 (explicit four bits) or DXT5 (interpolated) block.
void explicitAlpha(const Byte* block, Int (&alpha)[16])
{
    for (int i = 0; i < 16; ++i) {
        // The low half of each byte comes first: pixel 0 is the low nibble of byte 0, pixel 1 the
        // high one. Multiplying by 17 spreads 0..15 over 0..255, so 8 becomes 136.
        const Int nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
        alpha[i] = nibble * 17;
    }
}

void interpolatedAlpha(const Byte* block, Int (&alpha)[16])
{
    const Int a0 = block[0];
    const Int a1 = block[1];
    Int table[8] = {a0, a1};
    // The order of the end values selects the table. 255 and 0 give six steps between them, from
    // 218 down to 36; 0 and 255 give four steps, 51 to 204, followed by fixed entries for 0 and
    // 255.
    if (a0 > a1) {
        for (Int i = 1; i <= 6; ++i)
            table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (Int i = 1; i <= 4; ++i)
            table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    // Sixteen 3-bit indices fill these 48 bits. They are gathered into one number because some
    // straddle bytes: index 5 takes bits 15 to 17.
    ULongLong bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= ULongLong(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        alpha[i] = table[(bits >> (3 * i)) & 7];
}

enum eBlockKind { BLOCK_DXT1, BLOCK_DXT3, BLOCK_DXT5 };

void decodeBlocks(const Byte* data, eBlockKind kind, sDecodedImage& image)
{
    // Rounded up, since a partly used block is still stored whole: a width of 5 takes two blocks.
    const UInt blocksX = (image.width + 3) / 4;
    const UInt blocksY = (image.height + 3) / 4;
    const size_t blockSize = kind == BLOCK_DXT1 ? 8 : 16;
    for (UInt by = 0; by < blocksY; ++by)
        for (UInt bx = 0; bx < blocksX; ++bx) {
            const Byte* block = data + (size_t(by) * blocksX + bx) * blockSize;
            Int alpha[16];
            for (Int& a : alpha)
                a = 255;
            if (kind == BLOCK_DXT3)
                explicitAlpha(block, alpha);
            else if (kind == BLOCK_DXT5)
                interpolatedAlpha(block, alpha);
            // In the 16-byte kinds the alpha half comes first and the colour half follows it.
            const Byte* colours = kind == BLOCK_DXT1 ? block : block + 8;
            sColor palette[4];
            blockPalette(colours, kind == BLOCK_DXT1, palette);
            const UInt indices = wordAt(colours, 4);
            for (UInt i = 0; i < 16; ++i) {
                const UInt x = bx * 4 + i % 4;
                const UInt y = by * 4 + i / 4;
                // Edge blocks reach past the image. With a width of 5, the second block keeps only
                // its first column.
                if (x >= image.width || y >= image.height)
                    continue;
                sColor c = palette[(indices >> (2 * i)) & 3];
                // DXT1 keeps the palette's own alpha, which is 0 for the transparent entry.
                if (kind != BLOCK_DXT1)
                    c.a = alpha[i];
                put(image, x, y, c);
            }
        }
}

// One channel of a masked pixel, scaled to eight bits; `fallback` without a mask.
Int maskedChannel(UInt pixel, UInt mask, Int fallback)
{
    if (mask == 0)
        return fallback;
    // The loop ends because a zero mask has already returned.
    UInt shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    // Widened because a mask of many bits times 255 would overflow 32 bits. For mask 0xF800 and
    // pixel 0x8000 the shift is 11, and 16 * 255 / 31 gives 131.
    const ULongLong top = mask >> shift;
    return Int(ULongLong((pixel & mask) >> shift) * 255 / top);
}

void decodeMasked(const Byte* data, UInt bytesPerPixel, const UInt (&masks)[4], sDecodedImage& image)
{
    const size_t count = size_t(image.width) * image.height;
    for (size_t i = 0; i < count; ++i) {
        UInt pixel = 0;
        for (UInt b = 0; b < bytesPerPixel; ++b)
            pixel |= UInt(data[i * bytesPerPixel + b]) << (8 * b);
        const sColor c = {maskedChannel(pixel, masks[0], 0), maskedChannel(pixel, masks[1], 0), maskedChannel(pixel, masks[2], 0),
                          maskedChannel(pixel, masks[3], 255)};
        put(image, UInt(i % image.width), UInt(i / image.width), c);
    }
}

} // namespace

Bool isDDS(const Byte* data, ULong size)
{
    return data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

Bool decodeDDS(const Byte* data, ULong size, sDecodedImage& image)
{
    // The size test must precede wordAt; with 128 bytes present, all the header reads below stay
    // in bounds.
    if (!isDDS(data, size) || size < kHeaderSize || wordAt(data, 4) != 124)
        return false;
    const UInt height = wordAt(data, 12);
    const UInt width = wordAt(data, 16);
    if (width == 0 || height == 0 || width > kSideLimit || height > kSideLimit
        || ULongLong(width) * height > kPixelBudget)
        return false;
    const UInt formatFlags = wordAt(data, 80);
    const ULongLong available = size - kHeaderSize;
    const Byte* pixels = data + kHeaderSize;

    sDecodedImage decoded;
    decoded.width = width;
    decoded.height = height;
    if (formatFlags & kFlagFourCC) {
        const UInt code = wordAt(data, 84);
        eBlockKind kind = BLOCK_DXT1;
        if (code == fourCC("DXT3"))
            kind = BLOCK_DXT3;
        else if (code == fourCC("DXT5"))
            kind = BLOCK_DXT5;
        else if (code != fourCC("DXT1"))
            return false;
        // Counted in whole blocks, as decodeBlocks reads them: a 5×5 DXT1 image needs four blocks,
        // 32 bytes.
        const ULongLong blocks = ULongLong((width + 3) / 4) * ((height + 3) / 4);
        if (blocks * (kind == BLOCK_DXT1 ? 8 : 16) > available)
            return false;
        decoded.pixels.resize(size_t(width) * height * 4, 0);
        decodeBlocks(pixels, kind, decoded);
    } else if (formatFlags & kFlagRgb) {
        const UInt bits = wordAt(data, 88);
        if ((bits != 16 && bits != 24 && bits != 32) || ULongLong(width) * height * (bits / 8) > available)
            return false;
        // Without the alpha flag the mask is forced to 0, which makes maskedChannel return its
        // fallback of 255, an opaque pixel.
        const UInt masks[4] = {wordAt(data, 92), wordAt(data, 96), wordAt(data, 100),
                               (formatFlags & kFlagAlphaPixels) ? wordAt(data, 104) : 0u};
        decoded.pixels.resize(size_t(width) * height * 4, 0);
        decodeMasked(pixels, bits / 8, masks, decoded);
    } else {
        return false;
    }
    // Handed over only here, so that every refusal above leaves the caller's image as it was.
    image = std::move(decoded);
    return true;
}

} // namespace Engine
