#pragma once
// The statistics overlay's text: each part only when its switch is on.

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

namespace Engine {

struct sOverlayStats {
    Bool showTextureMemory = false;
    Bool showFps = false;
    Bool showTriangles = false;
    Bool showCursorPos = false;
    UInt textureMemory = 0;
    // Drawn frames, logic frames and timer frames per second.
    Float fps = 0.0f;
    Float logicFps = 0.0f;
    Float timerFps = 0.0f;
    UInt triangles = 0;
    UInt chunks = 0;
    // The cursor in logical coordinates; shown only while there is a logic.
    Bool hasCursor = false;
    Vector2 cursor;
};

WString composeOverlayText(const sOverlayStats& _stats);

} // namespace Engine
