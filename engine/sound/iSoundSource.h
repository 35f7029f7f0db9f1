#pragma once
// One voice. The operations that change it return the sound system's error code,
// which callers may ignore: a voice that fails stays silent.

#include "engine/util/Types.h"

namespace Engine {

class iSoundBuffer;

class iSoundSource {
public:
    virtual ~iSoundSource() = default;
    virtual Int attach(iSoundBuffer* buffer) = 0;
    virtual Int detach() = 0;
    virtual Bool hasBuffer() = 0;
    // Restarts a playing voice, resumes a paused one.
    virtual Int play() = 0;
    virtual Int pause() = 0;
    virtual Int stop() = 0;
    virtual Int setLooping(Bool looping) = 0;
    virtual Bool isLooping() = 0;
    virtual Int setGain(Float gain) = 0;
    virtual Float getGain() = 0;
    virtual Int setPitch(Float pitch) = 0;
    virtual Float getPitch() = 0;
    // A stopped or finished voice is neither playing nor paused.
    virtual Bool isPlaying() = 0;
    virtual Bool isPaused() = 0;
};

} // namespace Engine
