/*
 * Wraps one OpenAL source, with playback, looping, gain and pitch passed straight to it. No state
 * is mirrored here: each query asks OpenAL, so a sound that ran out by itself is seen as no longer
 * playing. Setters and playback calls return the OpenAL error code, 0 for success.
 */
#include "engine/platform/cALSoundSource.h"

#include "engine/platform/cALSoundBuffer.h"

namespace Engine {
namespace Platform {

cALSoundSource::~cALSoundSource()
{
    if (m_name != 0) {
        alDeleteSources(1, &m_name);
        alGetError();
    }
}

Bool cALSoundSource::generate()
{
    alGenSources(1, &m_name);
    if (alGetError() != AL_NO_ERROR) {
        m_name = 0;
        return false;
    }
    return true;
}

// A failed query leaves the 0 set beforehand as the result. The error is read away, or the next
// setter would return it as its own.
ALint cALSoundSource::getInt(ALenum parameter)
{
    ALint value = 0;
    alGetSourcei(m_name, parameter, &value);
    alGetError();
    return value;
}

Int cALSoundSource::setInt(ALenum parameter, ALint value)
{
    alSourcei(m_name, parameter, value);
    return alGetError();
}

// As with getInt(), failure yields 0, so a gain or pitch of 0 may also mean that the query failed.
Float cALSoundSource::getFloat(ALenum parameter)
{
    ALfloat value = 0.0f;
    alGetSourcef(m_name, parameter, &value);
    alGetError();
    return value;
}

Int cALSoundSource::setFloat(ALenum parameter, Float value)
{
    alSourcef(m_name, parameter, value);
    return alGetError();
}

Int cALSoundSource::attach(iSoundBuffer* buffer)
{
    // A null buffer, or one of another class, gives null here and so attaches name 0, which is the
    // same as detach(). OpenAL refuses the change while the source plays or is paused, and that
    // error is returned.
    const auto* alBuffer = dynamic_cast<const cALSoundBuffer*>(buffer);
    return setInt(AL_BUFFER, alBuffer ? ALint(alBuffer->getName()) : 0);
}

Int cALSoundSource::detach()
{
    return setInt(AL_BUFFER, 0);
}

Bool cALSoundSource::hasBuffer()
{
    return getInt(AL_BUFFER) != 0;
}

Int cALSoundSource::play()
{
    alSourcePlay(m_name);
    return alGetError();
}

Int cALSoundSource::pause()
{
    alSourcePause(m_name);
    return alGetError();
}

Int cALSoundSource::stop()
{
    alSourceStop(m_name);
    return alGetError();
}

Int cALSoundSource::setLooping(Bool looping)
{
    return setInt(AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

Bool cALSoundSource::isLooping()
{
    return getInt(AL_LOOPING) == AL_TRUE;
}

Int cALSoundSource::setGain(Float gain)
{
    return setFloat(AL_GAIN, gain);
}

Float cALSoundSource::getGain()
{
    return getFloat(AL_GAIN);
}

Int cALSoundSource::setPitch(Float pitch)
{
    return setFloat(AL_PITCH, pitch);
}

Float cALSoundSource::getPitch()
{
    return getFloat(AL_PITCH);
}

Bool cALSoundSource::isPlaying()
{
    // Paused, stopped and never started sources all give false; isPaused() tells the first of
    // these apart.
    return getInt(AL_SOURCE_STATE) == AL_PLAYING;
}

Bool cALSoundSource::isPaused()
{
    return getInt(AL_SOURCE_STATE) == AL_PAUSED;
}

} // namespace Platform
} // namespace Engine
