#pragma once
// Saving a bitmap as a baseline JPEG file (quality 80), as the screenshots are.

#include "engine/util/Types.h"

namespace Engine {

// The header of a device-independent bitmap: rows bottom-up, each padded as
// its bit count requires.
struct sBitmapHeader {
    ULong size = 40;
    Int width = 0;
    Int height = 0;
    UInt16 planes = 1;
    UInt16 bitCount = 24;
    ULong compression = 0;
    ULong sizeImage = 0;
    Int xPelsPerMeter = 0;
    Int yPelsPerMeter = 0;
    ULong clrUsed = 0;
    ULong clrImportant = 0;
};

// Bytes of one row of the bitmap in memory.
ULong bitmapStride(const sBitmapHeader& header);

// Turns the bottom-up bitmap into top-down rows of red, green, blue (width × 3
// bytes each). 16 bits are 5-5-5 with blue lowest, 24 bits blue, green, red,
// 32 bits blue, green, red and an unused byte. False with the reason in `error`.
Bool bitmapToRgbRows(const Byte* bits, const sBitmapHeader* header, Byte* const* rows, WString& error);

// Writes the bitmap to the file at `path` (replaced as a whole). False with
// the reason in `error`, when there is one to write to.
Bool writeJpeg(const Byte* bits, const WString& path, const sBitmapHeader* header, WString* error);

} // namespace Engine
