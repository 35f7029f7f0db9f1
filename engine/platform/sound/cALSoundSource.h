#pragma once
// An OpenAL source. It remembers whether it was meant to play, so that an
// output opened again after a loss (which stops every voice) can let a looping
// voice, the music's among them, go on.

#include "engine/sound/iSoundSource.h"

#include <AL/al.h>

#include <memory>

namespace Engine {
namespace Platform {

class cALObjectList;
class cALSoundBuffer;

class cALSoundSource : public iSoundSource {
public:
    explicit cALSoundSource(std::shared_ptr<cALObjectList> _list = nullptr);
    ~cALSoundSource() override;
    cALSoundSource(const cALSoundSource&) = delete;
    cALSoundSource& operator=(const cALSoundSource&) = delete;

    // False when OpenAL has no source to give.
    Bool generate();
    // Notes what the source holds and deletes it on the output going away.
    void release();
    // Makes the source again on the current output as it was; a looping one
    // that was playing or paused is so again, from its start.
    void remake();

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
    ALint getInt(ALenum parameter);
    Int setInt(ALenum parameter, ALint value);
    Float getFloat(ALenum parameter);
    Int setFloat(ALenum parameter, Float value);

    enum eWanted { WANT_STOPPED, WANT_PLAYING, WANT_PAUSED };

    std::shared_ptr<cALObjectList> m_list;
    ALuint m_name = 0;
    eWanted m_wanted = WANT_STOPPED;
    // The buffer last attached; remake takes it again while it lives.
    const cALSoundBuffer* m_attached = nullptr;
    // What a released source held, for remake.
    Bool m_heldLooping = false;
    Float m_heldGain = 1.0f;
    Float m_heldPitch = 1.0f;
};

} // namespace Platform
} // namespace Engine
