#pragma once
// A sound resource: the samples of one WAV file, uploaded once to a buffer
// that every voice playing the sound shares. A sound that cannot be played (no
// audio output, a missing file, a file that is not an accepted WAV, Ogg
// included) has no buffer and stays silent.

#include "engine/resources/cResource.h"
#include "engine/sound/iSoundBuffer.h"

#include <memory>

namespace Engine {

class cSound : public cResource {
public:
    explicit cSound(const String& path);
    ~cSound() override;

    Int getType() const override { return RESOURCE_SOUND; }
    // Null for a silent sound.
    iSoundBuffer* getBuffer() const { return buffer.get(); }

private:
    void load(const String& path);

    std::unique_ptr<iSoundBuffer> buffer;
};

} // namespace Engine
