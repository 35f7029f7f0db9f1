/*
 * Keeps one flag per pixel in packed bytes; writes outside the current size are dropped and reads
 * there give false.
 */
#include "engine/graphics/cMask.h"

namespace Engine {

void cMask::resize(UInt _w, UInt _h)
{
    if (_w == width && _h == height)
        return;
    bits.resize(size_t(_w) * _h / 8 + 1, 0);
    width = _w;
    height = _h;
}

void cMask::set(UInt _x, UInt _y, Bool _value)
{
    if (_x >= width || _y >= height)
        return;
    // Pixel (3, 1) of a mask 10 wide is bit 13: byte 1, mask 0x80 >> 5 = 0x04.
    const size_t b = size_t(_x) + size_t(_y) * width;
    const Byte bit = Byte(0x80u >> (b % 8));
    if (_value)
        bits[b / 8] |= bit;
    else
        bits[b / 8] &= Byte(~bit);
}

Bool cMask::get(UInt _x, UInt _y) const
{
    if (_x >= width || _y >= height)
        return false;
    const size_t b = size_t(_x) + size_t(_y) * width;
    return (bits[b / 8] & (0x80u >> (b % 8))) != 0;
}

} // namespace Engine
