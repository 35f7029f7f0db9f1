#pragma once
// The 24-byte vertex of the batch buffers: a transformed 2D position, a packed
// ARGB colour and one texture coordinate pair.

#include "engine/util/Types.h"

namespace Engine {

struct sBatchVertex {
    Float x, y, z;
    ULong color;
    Float u, v;
};

} // namespace Engine
