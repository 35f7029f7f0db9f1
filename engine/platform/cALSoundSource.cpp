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

ALint cALSoundSource::getInt(ALenum parameter)
{
    ALint value = 0;
    alGetSourcei(m_name, parameter, &value);
    alGetError();
    return value;
}

Int cALSoundSource::attach(iSoundBuffer* buffer)
{
    const auto* alBuffer = dynamic_cast<const cALSoundBuffer*>(buffer);
    alSourcei(m_name, AL_BUFFER, alBuffer ? ALint(alBuffer->getName()) : 0);
    return alGetError();
}

Int cALSoundSource::detach()
{
    alSourcei(m_name, AL_BUFFER, 0);
    return alGetError();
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
    alSourcei(m_name, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    return alGetError();
}

Bool cALSoundSource::isLooping()
{
    return getInt(AL_LOOPING) == AL_TRUE;
}

Int cALSoundSource::setGain(Float gain)
{
    alSourcef(m_name, AL_GAIN, gain);
    return alGetError();
}

Float cALSoundSource::getGain()
{
    ALfloat value = 0.0f;
    alGetSourcef(m_name, AL_GAIN, &value);
    alGetError();
    return value;
}

Int cALSoundSource::setPitch(Float pitch)
{
    alSourcef(m_name, AL_PITCH, pitch);
    return alGetError();
}

Float cALSoundSource::getPitch()
{
    ALfloat value = 0.0f;
    alGetSourcef(m_name, AL_PITCH, &value);
    alGetError();
    return value;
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
