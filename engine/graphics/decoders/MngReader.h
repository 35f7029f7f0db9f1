#pragma once
// MNG streams: the first frame, composed by libmng onto a transparent canvas of
// the stream's frame size. Images may be PNG or JNG; streams that use object
// operations (definitions, clones, pastes, deltas, magnification) are refused.

#include "engine/graphics/decoders/DecodedImage.h"

namespace Engine {

// True when the data starts with the MNG signature.
Bool isMNG(const Byte* data, ULong size);

// True with the image filled; false with a reason in `error` (image untouched)
// for data that is not a complete MNG stream within the pixel budget, or that
// libmng cannot display.
Bool readMNG(const Byte* data, ULong size, sDecodedImage& image, String& error);

} // namespace Engine
