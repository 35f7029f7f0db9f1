#pragma once
// The general image formats, decoded to 32 bits per pixel: PNG through libpng,
// JPEG through libjpeg, TGA and BMP through the stb reader. Every other format
// is refused: its decoder would be one more way in for a hostile file.

#include "engine/graphics/decoders/DecodedImage.h"

namespace Engine {

// False (and the image untouched) when the data is no image of these formats,
// or a damaged one, or one past the pixel budget. `_error`, when given, gets
// the reason; it stays empty for data that looks like no image at all.
Bool decodeCommonImage(const Byte* _data, ULong _size, sDecodedImage& _image, String* _error = nullptr);

} // namespace Engine
