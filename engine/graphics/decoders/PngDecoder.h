#pragma once
// PNG images through libpng.

#include "engine/graphics/decoders/DecodedImage.h"

namespace Engine {

constexpr ULong kPngSignatureWord = 0x474E5089u;

// True with the image filled; false with a reason in `_error` (image
// untouched) for damaged data or an image past the pixel budget.
Bool decodePng(const Byte* _data, ULong _size, sDecodedImage& _image, String& _error);

} // namespace Engine
