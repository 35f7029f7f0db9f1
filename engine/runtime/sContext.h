#pragma once
// The start-up description that the process entry fills and hands to the engine.

#include "engine/util/Types.h"

namespace Engine {

struct sContext {
    // The game's start and end callbacks, both given `userData`.
    Bool (*initCallback)(void* _data) = nullptr;
    Bool (*releaseCallback)(void* _data) = nullptr;
    void* userData = nullptr;
    Bool userFlag = false;
};

} // namespace Engine
