#pragma once
// The source of a chunk's texture: the device texture and the scale that takes
// the record's texture coordinates to it.

#include "engine/util/Types.h"

namespace Engine {

namespace Platform {
class iDeviceTexture;
}

class cAlphaCoverage;

struct sTextureBinding {
    Platform::iDeviceTexture* texture = nullptr;
    Float uScale = 1.0f;
    Float vScale = 1.0f;
    // The image's alpha, where it is known.
    const cAlphaCoverage* alpha = nullptr;
};

} // namespace Engine
