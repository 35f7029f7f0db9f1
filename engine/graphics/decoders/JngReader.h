#pragma once
// JNG images: a JPEG colour image with an optional alpha channel stored as PNG
// grey samples (any depth, non-interlaced) or as a second, grey JPEG stream.

#include "engine/graphics/decoders/DecodedImage.h"

namespace Engine {

constexpr ULong kJngSignatureWord = 0x474E4A8Bu;

// True with the image filled; false with a reason in `error` (image untouched)
// for data that is not a complete JNG image this reader can decode.
Bool readJNG(const Byte* data, ULong size, sDecodedImage& image, String& error);

} // namespace Engine
