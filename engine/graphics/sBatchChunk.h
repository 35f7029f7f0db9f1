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

    // The alpha test's reference a chunk of the render type is drawn with (a
    // pixel shows where its alpha is greater); the culling judges by it too.
    static Byte alphaTestRef(ULong _render_type, Byte _alpha_ref)
    {
        constexpr Byte kAlphaCutRef = 0xA0;
        if (_render_type & RT_ALPHA_CUT)
            return kAlphaCutRef;
        if (_render_type & RT_ALPHA_REF)
            return _alpha_ref;
        return 0;
    }
};

} // namespace Engine
