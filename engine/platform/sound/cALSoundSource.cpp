/*
 * Drives one OpenAL source and keeps enough beside it to rebuild it on another output. Settings
 * pass through four small accessors that read the error state after each call, while m_wanted and
 * m_attached follow what the caller asked for. release saves looping, gain and pitch, and remake
 * puts them on a new source. Buffers have to be remade before sources, since remake attaches the
 * buffer under its new name.
 */
#include "engine/platform/sound/cALSoundSource.h"

#include "engine/platform/sound/cALObjectList.h"
#include "engine/platform/sound/cALSoundBuffer.h"

namespace Engine {
namespace Platform {

cALSoundSource::cALSoundSource(std::shared_ptr<cALObjectList> _list) : m_list(std::move(_list))
{
    if (m_list)
        m_list->add(this);
}

cALSoundSource::~cALSoundSource()
{
    if (m_name != 0) {
        alDeleteSources(1, &m_name);
        alGetError();
    }
    if (m_list)
        m_list->remove(this);
}

void cALSoundSource::release()
{
    if (m_name == 0)
        return;
    // Read back before the deletion, which takes these values with it.
    m_heldLooping = isLooping();
    m_heldGain = getGain();
    m_heldPitch = getPitch();
    alDeleteSources(1, &m_name);
    alGetError();
    m_name = 0;
}

void cALSoundSource::remake()
{
    if (m_name != 0 || !generate())
        return;
    // The list is asked before the pointer is followed, as the buffer may have been destroyed
    // since. Without a list the source comes back empty.
    const cALSoundBuffer* held = m_list && m_list->holds(m_attached) ? m_attached : nullptr;
    setInt(AL_BUFFER, held ? ALint(held->getName()) : 0);
    setLooping(m_heldLooping);
    setGain(m_heldGain);
    setPitch(m_heldPitch);
    // A sound that does not loop stays stopped; it would otherwise be heard again from its start.
    if (!held || !m_heldLooping)
        m_wanted = WANT_STOPPED;
    if (m_wanted != WANT_STOPPED)
        alSourcePlay(m_name);
    // Played first even when paused: OpenAL ignores a pause on a source that never played.
    if (m_wanted == WANT_PAUSED)
        alSourcePause(m_name);
    alGetError();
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

ALint cALSoundSource::getInt(ALenum parameter)
{
    // Stays 0 when the call fails, so a released source reads as empty, not looping and not
    // playing.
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
    // Null, or a buffer of another class, gives name 0, which detaches the current one.
    const auto* alBuffer = dynamic_cast<const cALSoundBuffer*>(buffer);
    m_attached = alBuffer;
    return setInt(AL_BUFFER, alBuffer ? ALint(alBuffer->getName()) : 0);
}

Int cALSoundSource::detach()
{
    m_wanted = WANT_STOPPED;
    m_attached = nullptr;
    return setInt(AL_BUFFER, 0);
}

Bool cALSoundSource::hasBuffer()
{
    return getInt(AL_BUFFER) != 0;
}

Int cALSoundSource::play()
{
    m_wanted = WANT_PLAYING;
    alSourcePlay(m_name);
    return alGetError();
}

Int cALSoundSource::pause()
{
    // Pausing a stopped voice must not make remake start it.
    if (m_wanted == WANT_PLAYING)
        m_wanted = WANT_PAUSED;
    alSourcePause(m_name);
    return alGetError();
}

Int cALSoundSource::stop()
{
    m_wanted = WANT_STOPPED;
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
    return getInt(AL_SOURCE_STATE) == AL_PLAYING;
}

Bool cALSoundSource::isPaused()
{
    return getInt(AL_SOURCE_STATE) == AL_PAUSED;
}

} // namespace Platform
} // namespace Engine
