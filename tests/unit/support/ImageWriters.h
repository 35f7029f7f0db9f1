#pragma once
// Image files made in memory for tests, from pixels given as packed 0xAARRGGBB
// rows top to bottom.

#include "engine/util/Types.h"

#include <string>
#include <vector>

namespace TestSupport {

using Engine::Byte;
using Engine::UInt;
using Engine::ULong;

struct sPixels {
    UInt width = 0;
    UInt height = 0;
    std::vector<ULong> argb;

    ULong at(UInt x, UInt y) const { return argb[size_t(y) * width + x]; }
};

// A 32-bit value as four bytes, most significant first.
std::string bigEndian32(ULong value);
// A PNG-style chunk (PNG, MNG, JNG): length, the four-character tag, the body
// and the CRC of tag and body.
std::string pngChunk(const std::string& tag, const std::string& body);

// A width × height image in which every pixel is `fill`.
sPixels solid(UInt width, UInt height, ULong fill);

std::string pngFile(const sPixels& image);
std::string jpegFile(const sPixels& image, int quality = 100);
// Uncompressed 32-bit, rows top to bottom.
std::string tgaFile(const sPixels& image);
// 32-bit, rows bottom to top.
std::string bmpFile(const sPixels& image);

// JNG: colour as JPEG, alpha as PNG grey samples of `alphaDepth` bits (0 for
// none), or as a grey JPEG stream when `jpegAlpha`.
struct sJngOptions {
    UInt alphaDepth = 8;
    bool jpegAlpha = false;
    bool grey = false;
    bool withColour = true;
    bool withAlpha = true;
};
std::string jngFile(const sPixels& image, const sJngOptions& options = sJngOptions());

// The byte-order B, G, R, A of a decoded texel for a packed colour.
std::vector<Byte> bgra(ULong argb);

// Decodes a JPEG file: width, height and RGB rows.
bool readJpeg(const std::string& bytes, UInt& width, UInt& height, std::vector<Byte>& rgb);

} // namespace TestSupport
