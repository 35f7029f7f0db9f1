#pragma once
// The general image formats (PNG, JPEG, TGA, BMP and the others the stb image
// reader knows), decoded to 32 bits per pixel.

#include "engine/graphics/decoders/DecodedImage.h"

namespace Engine {

// False (and the image untouched) when the data is no image the reader knows.
Bool decodeCommonImage(const Byte* data, ULong size, sDecodedImage& image);

} // namespace Engine
