#include "tools/pyro/TgaImage.h"

namespace PyroTools {

using namespace Engine;

TgaImage::TgaImage(UInt w, UInt h, ULong fill) : width(w), height(h), argb(std::size_t(w) * h, fill) {}

String TgaImage::file() const
{
    String out(12, '\0');
    out[2] = 2; // uncompressed true colour
    for (UInt size : {width, height}) {
        out.push_back(char(size & 0xFF));
        out.push_back(char((size >> 8) & 0xFF));
    }
    out.push_back(32);
    out.push_back(char(0x28)); // top-left origin, 8 alpha bits
    // Blue, green, red, alpha: the packed value's bytes from the lowest.
    for (ULong p : argb)
        for (int shift : {0, 8, 16, 24})
            out.push_back(char((p >> shift) & 0xFF));
    return out;
}

} // namespace PyroTools
