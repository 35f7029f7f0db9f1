#pragma once
// A run of the frame's batch drawn with one device state and one call.

#include "engine/graphics/iGraphics.h"

namespace Engine {

namespace Platform {
class iDeviceTexture;
}

struct sBatchChunk {
    Platform::iDeviceTexture* texture = nullptr;
    UInt startIndex = 0;
    UInt primitiveCount = 0;
    UInt vertexCount = 0;
    ULong renderType = 0;
    // First vertex of the chunk; its indices count from here.
    UInt minVertexIndex = 0;
    Byte alphaRef = 0;
    ULong shader = 0;
    const SHADER_CONSTANT_LIST* shaderConstants = nullptr;
    const iGraphics::sUnit* unit = nullptr;
    sPyroData* pyroData = nullptr;
    ULong primitiveType = 0;
    // Every quad in it is known to draw only full alpha.
    Bool opaqueQuads = false;
};

} // namespace Engine
