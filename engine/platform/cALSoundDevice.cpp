#include "engine/platform/cALSoundDevice.h"

#include "engine/platform/SoundOutput.h"
#include "engine/platform/cALSoundBuffer.h"
#include "engine/platform/cALSoundSource.h"

#include <AL/al.h>

namespace Engine {
namespace Platform {

Bool cALSoundDevice::open()
{
    if (m_device)
        return true;
    m_device = alcOpenDevice(nullptr);
    alcGetError(m_device);
    if (!m_device)
        return false;
    m_context = alcCreateContext(m_device, nullptr);
    alcGetError(m_device);
    if (!m_context) {
        alcCloseDevice(m_device);
        alcGetError(nullptr);
        m_device = nullptr;
        return false;
    }
    alcMakeContextCurrent(m_context);
    alcGetError(m_device);
    // Sounds are not positioned: no attenuation by distance.
    alDistanceModel(AL_NONE);
    alGetError();
    alcProcessContext(m_context);
    alcGetError(m_device);
    return true;
}

void cALSoundDevice::close()
{
    if (!m_device)
        return;
    alcMakeContextCurrent(nullptr);
    alcGetError(m_device);
    alcDestroyContext(m_context);
    alcGetError(m_device);
    alcCloseDevice(m_device);
    alcGetError(nullptr);
    m_context = nullptr;
    m_device = nullptr;
}

std::unique_ptr<iSoundSource> cALSoundDevice::createSource()
{
    auto source = std::make_unique<cALSoundSource>();
    if (!source->generate())
        return nullptr;
    return source;
}

std::unique_ptr<iSoundBuffer> cALSoundDevice::createBuffer()
{
    return std::make_unique<cALSoundBuffer>();
}

void cALSoundDevice::suspend()
{
    if (!m_device)
        return;
    alcSuspendContext(m_context);
    alcGetError(m_device);
    alcMakeContextCurrent(nullptr);
    alcGetError(m_device);
}

void cALSoundDevice::resume()
{
    if (!m_device)
        return;
    alcMakeContextCurrent(m_context);
    alcGetError(m_device);
    alcProcessContext(m_context);
    alcGetError(m_device);
}

std::unique_ptr<iSoundDevice> createSoundOutput()
{
    return std::make_unique<cALSoundDevice>();
}

} // namespace Platform
} // namespace Engine
