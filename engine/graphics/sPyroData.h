#pragma once
// The particle control's record for the renderer: where and how large its effect
// is drawn. The control fills the placement; the renderer writes `transform`,
// `dirty` and `lastFullscreen` when it places the effect.

#include "engine/util/Types.h"

namespace Engine {

class iParticleEffect;

struct sPyroData {
    Float position[3] = {0.0f, 0.0f, 0.0f};
    Float offset[2] = {0.0f, 0.0f};
    Float depth = 0.0f;
    Float scale = 1.0f;
    // Rows (x axis, translation x), (y axis, translation y), (z axis, depth).
    Float transform[3][4] = {};
    // Radians about z, used with `useTransform`.
    Float angle = 0.0f;
    Bool dirty = true;
    Bool useTransform = false;
    // The particle kit's effect instance; null draws nothing.
    iParticleEffect* effect = nullptr;
    Bool lastFullscreen = false;
};

} // namespace Engine
