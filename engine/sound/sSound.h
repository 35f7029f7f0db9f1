#pragma once
// One playable sound: a sound resource with its own flags, volume and pitch.
// Made by the sound manager; whoever owns it stops it before deleting it.

#include "engine/util/Types.h"

namespace Engine {

class cSound;

struct sSound {
    cSound* sound = nullptr; // not owned
    Byte paused = 0;
    Byte loop = 0;
    Float volume = 1.0f;
    Float pitch = 1.0f;
};

} // namespace Engine
