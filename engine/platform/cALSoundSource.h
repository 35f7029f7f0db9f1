/*
 * Declares the voice that the sound device hands out behind iSoundSource. generate() has to
 * succeed before the other calls have a source to work on.
 */
#pragma once
// An OpenAL source.

#include "engine/sound/iSoundSource.h"

#include <AL/al.h>

namespace Engine {
namespace Platform {

class cALSoundSource : public iSoundSource {
public:
    cALSoundSource() = default;
    ~cALSoundSource() override;
    // The destructor deletes the source by its name, so two objects must never hold the same one.
    cALSoundSource(const cALSoundSource&) = delete;
    cALSoundSource& operator=(const cALSoundSource&) = delete;

    // False when OpenAL has no source to give.
    Bool generate();

    Int attach(iSoundBuffer* buffer) override;
    Int detach() override;
    Bool hasBuffer() override;
    Int play() override;
    Int pause() override;
    Int stop() override;
    Int setLooping(Bool looping) override;
    Bool isLooping() override;
    Int setGain(Float gain) override;
    Float getGain() override;
    Int setPitch(Float pitch) override;
    Float getPitch() override;
    Bool isPlaying() override;
    Bool isPaused() override;

private:
    // The public calls for properties and state go through these four, which also clear OpenAL's
    // error flag.
    ALint getInt(ALenum parameter);
    Int setInt(ALenum parameter, ALint value);
    Float getFloat(ALenum parameter);
    Int setFloat(ALenum parameter, Float value);

    // 0 while no source is held; the destructor then deletes nothing.
    ALuint m_name = 0;
};

} // namespace Platform
} // namespace Engine
