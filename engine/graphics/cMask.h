#pragma once
// A one-bit-per-pixel mask of an image: bit b (b = x + y × width, rows top to
// bottom) is bit 7 − b mod 8 of byte b ÷ 8, so a byte's first pixel is its
// highest bit.

#include "engine/util/Types.h"

#include <vector>

namespace Engine {

class cMask {
public:
    // Makes room for w × h bits (new bytes zero); nothing changes when the
    // mask already has that size.
    void resize(UInt _w, UInt _h);
    void set(UInt _x, UInt _y, Bool _value);
    Bool get(UInt _x, UInt _y) const;

    UInt getWidth() const { return width; }
    UInt getHeight() const { return height; }
    const std::vector<Byte>& getBits() const { return bits; }

private:
    std::vector<Byte> bits;
    UInt width = 0;
    UInt height = 0;
};

} // namespace Engine
