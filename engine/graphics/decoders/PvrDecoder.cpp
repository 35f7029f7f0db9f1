#include "engine/graphics/decoders/PvrDecoder.h"

#include <vector>

namespace Engine {

namespace {

struct sColor {
    Int r, g, b, a;
};

ULong wordAt(const Byte* data, ULong offset)
{
    return ULong(data[offset]) | (ULong(data[offset + 1]) << 8) | (ULong(data[offset + 2]) << 16) |
           (ULong(data[offset + 3]) << 24);
}

Bool isPowerOfTwo(UInt value)
{
    return value && (value & (value - 1)) == 0;
}

// Block (x, y) in Morton order: bits of y on the even positions and bits of x on
// the odd ones while both grid dimensions have bits; the rest of the longer
// dimension's coordinate goes above.
UInt twiddledIndex(UInt blocksX, UInt blocksY, UInt x, UInt y)
{
    const UInt smaller = blocksX < blocksY ? blocksX : blocksY;
    UInt index = 0;
    UInt bit = 1;
    UInt shift = 0;
    while (bit < smaller) {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
        bit <<= 1;
        ++shift;
    }
    const UInt rest = (blocksY < blocksX ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

// Colours come out with 5-bit red, green and blue and 4-bit alpha.
sColor colorA(ULong data)
{
    if (data & 0x8000)
        return {Int((data >> 10) & 0x1F), Int((data >> 5) & 0x1F), Int(((data >> 1) & 0xF) << 1 | ((data >> 4) & 1)),
                0xF};
    const Int r = Int((data >> 8) & 0xF);
    const Int g = Int((data >> 4) & 0xF);
    const Int b = Int((data >> 1) & 0x7);
    return {r << 1 | r >> 3, g << 1 | g >> 3, b << 2 | b >> 1, Int((data >> 12) & 0x7) << 1};
}

sColor colorB(ULong data)
{
    if (data & 0x80000000u)
        return {Int((data >> 26) & 0x1F), Int((data >> 21) & 0x1F), Int((data >> 16) & 0x1F), 0xF};
    const Int r = Int((data >> 24) & 0xF);
    const Int g = Int((data >> 20) & 0xF);
    const Int b = Int((data >> 16) & 0xF);
    return {r << 1 | r >> 3, g << 1 | g >> 3, b << 1 | b >> 3, Int((data >> 28) & 0x7) << 1};
}

struct sBlock {
    ULong modulation;
    ULong color;
};

class cPvrtcDecoder {
public:
    cPvrtcDecoder(const Byte* blocks, UInt blocksX, UInt blocksY, Bool twoBit)
        : data(blocks), countX(blocksX), countY(blocksY), blockW(twoBit ? 8 : 4), twoBit(twoBit)
    {
    }

    // Pixels of the whole block grid, bytes red, green, blue, alpha.
    void decode(std::vector<Byte>& out)
    {
        const UInt imageW = countX * blockW;
        const UInt imageH = countY * kBlockH;
        out.assign(size_t(imageW) * imageH * 4, 0);
        // Each window lies between the centres of four blocks; its pixels blend
        // those blocks' colours, so every window unpacks its neighbourhood once.
        for (UInt wy = 0; wy < countY; ++wy)
            for (UInt wx = 0; wx < countX; ++wx) {
                unpackNeighbourhood(wx, wy);
                for (UInt j = 0; j < kBlockH; ++j)
                    for (UInt i = 0; i < blockW; ++i) {
                        const UInt px = (wx * blockW + blockW / 2 + i) & (imageW - 1);
                        const UInt py = (wy * kBlockH + kBlockH / 2 + j) & (imageH - 1);
                        writePixel(&out[(size_t(py) * imageW + px) * 4], i, j);
                    }
            }
    }

private:
    static constexpr UInt kBlockH = 4;
    static constexpr Int kPunchThrough = 10;

    sBlock block(UInt x, UInt y) const
    {
        const Byte* b = data + size_t(twiddledIndex(countX, countY, x & (countX - 1), y & (countY - 1))) * 8;
        return {wordAt(b, 0), wordAt(b, 4)};
    }

    void unpackNeighbourhood(UInt wx, UInt wy)
    {
        for (UInt dy = 0; dy < 2; ++dy)
            for (UInt dx = 0; dx < 2; ++dx) {
                const sBlock b = block(wx + dx, wy + dy);
                corners[dy][dx][0] = colorA(b.color);
                corners[dy][dx][1] = colorB(b.color);
                unpackModulation(b, dx * blockW, dy * kBlockH);
            }
    }

    void unpackModulation(sBlock b, UInt offsetX, UInt offsetY)
    {
        ULong bits = b.modulation;
        const Bool flagged = (b.color & 1) != 0;
        if (!twoBit) {
            for (UInt y = 0; y < kBlockH; ++y)
                for (UInt x = 0; x < 4; ++x) {
                    const Int v = Int(bits & 3);
                    bits >>= 2;
                    static const Int plain[4] = {0, 3, 5, 8};
                    static const Int punch[4] = {0, 4, 4 + kPunchThrough, 8};
                    values[offsetY + y][offsetX + x] = flagged ? punch[v] : plain[v];
                    modes[offsetY + y][offsetX + x] = 0;
                }
            return;
        }
        if (!flagged) {
            // One bit per pixel: the colour A or the colour B.
            for (UInt y = 0; y < kBlockH; ++y)
                for (UInt x = 0; x < 8; ++x) {
                    values[offsetY + y][offsetX + x] = (bits & 1) ? 3 : 0;
                    bits >>= 1;
                    modes[offsetY + y][offsetX + x] = 0;
                }
            return;
        }
        // Two bits on every other pixel (a checkerboard); the others are
        // interpolated from their stored neighbours. The first pixel's low bit
        // chooses one direction only over all four neighbours, and then the
        // centre pixel's low bit (bit 20) chooses vertical over horizontal.
        Int mode = 1;
        if (bits & 1) {
            mode = (bits & (1u << 20)) ? 3 : 2;
            if (bits & (1u << 21))
                bits |= 1u << 20;
            else
                bits &= ~(1u << 20);
        }
        if (bits & 2)
            bits |= 1;
        else
            bits &= ~1u;
        for (UInt y = 0; y < kBlockH; ++y)
            for (UInt x = 0; x < 8; ++x) {
                modes[offsetY + y][offsetX + x] = mode;
                if (((x ^ y) & 1) == 0) {
                    values[offsetY + y][offsetX + x] = Int(bits & 3);
                    bits >>= 2;
                }
            }
    }

    // The weight of colour B, in eighths (plus kPunchThrough for a punch-through pixel).
    Int modulation(UInt x, UInt y) const
    {
        if (!twoBit)
            return values[y][x];
        static const Int weights[4] = {0, 3, 5, 8};
        const Int mode = modes[y][x];
        if (mode == 0 || ((x ^ y) & 1) == 0)
            return weights[values[y][x]];
        const Int left = weights[values[y][x - 1]];
        const Int right = weights[values[y][x + 1]];
        const Int up = weights[values[y - 1][x]];
        const Int down = weights[values[y + 1][x]];
        if (mode == 1)
            return (up + down + left + right + 2) / 4;
        if (mode == 2)
            return (left + right + 1) / 2;
        return (up + down + 1) / 2;
    }

    // Colour `which` of the four blocks, bilinear at (i, j) of the window, in
    // eight bits per channel.
    sColor upscaled(Int which, UInt i, UInt j) const
    {
        const Int w = Int(blockW);
        const Int h = Int(kBlockH);
        const Int wi = Int(i);
        const Int hj = Int(j);
        auto channel = [&](Int sColor::*c) {
            return corners[0][0][which].*c * (w - wi) * (h - hj) + corners[0][1][which].*c * wi * (h - hj) +
                   corners[1][0][which].*c * (w - wi) * hj + corners[1][1][which].*c * wi * hj;
        };
        // The sums are the channel times w × h (32 or 16); the shifts widen the
        // five-bit and four-bit channels to eight bits by repeating their top bits.
        const Int r = channel(&sColor::r);
        const Int g = channel(&sColor::g);
        const Int b = channel(&sColor::b);
        const Int a = channel(&sColor::a);
        if (twoBit)
            return {(r >> 7) + (r >> 2), (g >> 7) + (g >> 2), (b >> 7) + (b >> 2), (a >> 5) + (a >> 1)};
        return {(r >> 6) + (r >> 1), (g >> 6) + (g >> 1), (b >> 6) + (b >> 1), (a >> 4) + a};
    }

    void writePixel(Byte* out, UInt i, UInt j) const
    {
        const UInt mx = i + blockW / 2;
        const UInt my = j + kBlockH / 2;
        Int mod = modulation(mx, my);
        const Bool punchThrough = mod > kPunchThrough;
        if (punchThrough)
            mod -= kPunchThrough;
        const sColor a = upscaled(0, i, j);
        const sColor b = upscaled(1, i, j);
        out[0] = Byte((a.r * (8 - mod) + b.r * mod) / 8);
        out[1] = Byte((a.g * (8 - mod) + b.g * mod) / 8);
        out[2] = Byte((a.b * (8 - mod) + b.b * mod) / 8);
        out[3] = punchThrough ? 0 : Byte((a.a * (8 - mod) + b.a * mod) / 8);
    }

    const Byte* data;
    UInt countX;
    UInt countY;
    UInt blockW;
    Bool twoBit;
    // [row][column][A or B] of the window's four blocks.
    sColor corners[2][2][2] = {};
    // Modulation over the four blocks: [y][x], two blocks each way.
    Int values[8][16] = {};
    Int modes[8][16] = {};
};

} // namespace

Bool decodePVR(const Byte* data, ULong size, UInt& width, UInt& height, Byte*& pixels)
{
    if (!data || size < kPvrHeaderSize)
        return false;
    const Byte type = data[16];
    if (type != kPvrtc2 && type != kPvrtc4)
        return false;
    const Bool twoBit = type == kPvrtc2;
    const UInt w = wordAt(data, 8);
    const UInt h = wordAt(data, 4);
    if (!isPowerOfTwo(w) || !isPowerOfTwo(h) || w > 0x8000 || h > 0x8000)
        return false;
    // Images smaller than two blocks each way are still stored as 2 × 2 blocks.
    const UInt blockW = twoBit ? 8 : 4;
    const UInt blocksX = w / blockW > 2 ? w / blockW : 2;
    const UInt blocksY = h / 4 > 2 ? h / 4 : 2;
    if ((size - kPvrHeaderSize) / 8 < ULongLong(blocksX) * blocksY)
        return false;

    std::vector<Byte> grid;
    cPvrtcDecoder(data + kPvrHeaderSize, blocksX, blocksY, twoBit).decode(grid);
    const UInt gridW = blocksX * blockW;
    Byte* out = new Byte[size_t(w) * h * 4];
    for (UInt y = 0; y < h; ++y)
        for (UInt x = 0; x < w; ++x) {
            const Byte* from = &grid[(size_t(y) * gridW + x) * 4];
            Byte* to = out + (size_t(y) * w + x) * 4;
            // Red and blue change places: the device's texel is blue, green, red, alpha.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    width = w;
    height = h;
    pixels = out;
    return true;
}

} // namespace Engine
