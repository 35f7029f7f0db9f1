#pragma once
// JPEG streams through libjpeg, for JNG colour and alpha data and for plain
// JPEG images.

#include "engine/graphics/decoders/DecodedImage.h"

#include <vector>

namespace Engine {

// Decodes into samples of `_components` bytes (1 grey, 3 red-green-blue).
// The frame size in the JPEG header is checked before anything is allocated:
// against the pixel budget, and against `_expected_width`/`_expected_height`
// when these are not 0. False with a reason in `_error` otherwise.
Bool decodeJpeg(const Byte* _data, ULong _size, int _components, UInt _expected_width, UInt _expected_height,
                UInt& _width, UInt& _height, std::vector<Byte>& _samples, String& _error);

} // namespace Engine
