#pragma once
// The 24-byte vertex of the batch buffers: a transformed 2D position, a packed
// ARGB colour and one texture coordinate pair.

#include "engine/util/Types.h"

namespace Engine {

struct sBatchVertex {
    Float x, y, z;
    ULong color;
    Float u, v;

    // A point of the logical picture in the batch's coordinates, where pixel
    // centres lie on whole numbers: a quad on whole coordinates covers whole
    // pixels. Full screen too, as the logical picture is drawn and then shown fitted.
    static void mapForScreen(Float& _x, Float& _y)
    {
        _x += -0.5f;
        _y += -0.5f;
    }
};

} // namespace Engine
