/*
 * Runs the default OpenAL output: opens it, hands out voices and buffers, and replaces the output
 * when it is lost. The voices and buffers share one object list with the device, through which
 * reopen() reaches them all to release and remake them. watchOutput() is meant to be called
 * repeatedly; it limits its own rate and moves between the connected and the lost state kept in
 * m_lost.
 */
#include "engine/platform/cALSoundDevice.h"

#include "engine/platform/AudioLibraryLog.h"
#include "engine/platform/SoundOutput.h"
#include "engine/platform/cALObjectList.h"
#include "engine/platform/cALSoundBuffer.h"
#include "engine/platform/cALSoundSource.h"

#include <AL/al.h>
#include <AL/alext.h>

namespace Engine {
namespace Platform {

namespace {

// Whether the output is there is a flag read, but opening one probes every
// back end the library has: asked seldom, so that neither costs a frame.
const std::chrono::milliseconds kWatchConnected(500);
const std::chrono::milliseconds kWatchReopen(2000);

} // namespace

cALSoundDevice::cALSoundDevice() : m_objects(std::make_shared<cALObjectList>()) {}

Bool cALSoundDevice::open()
{
    if (m_device)
        return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    alcGetError(device);
    return device && openOn(device);
}

// Takes over the device handle: it is stored on success and closed here when no context can be
// made, so the caller never closes it.
Bool cALSoundDevice::openOn(ALCdevice* _device)
{
    m_context = alcCreateContext(_device, nullptr);
    alcGetError(_device);
    if (!m_context) {
        alcCloseDevice(_device);
        alcGetError(nullptr);
        return false;
    }
    m_device = _device;
    m_lost = false;
    // The distance model belongs to the current context, so the context is made current first.
    alcMakeContextCurrent(m_context);
    alcGetError(m_device);
    // Sounds are not positioned: no attenuation by distance.
    alDistanceModel(AL_NONE);
    alGetError();
    alcProcessContext(m_context);
    alcGetError(m_device);
    return true;
}

// A context must not be current when it is destroyed, and a device can be closed only once its
// contexts are gone, hence this order.
void cALSoundDevice::closeContext()
{
    alcMakeContextCurrent(nullptr);
    alcGetError(m_device);
    alcDestroyContext(m_context);
    alcGetError(m_device);
    alcCloseDevice(m_device);
    alcGetError(nullptr);
    m_context = nullptr;
    m_device = nullptr;
}

void cALSoundDevice::close()
{
    if (m_device)
        closeContext();
}

Bool cALSoundDevice::isConnected() const
{
    // Without the extension a loss cannot be told, so an open device counts as connected.
    if (!m_device || !alcIsExtensionPresent(m_device, "ALC_EXT_disconnect"))
        return m_device != nullptr;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(m_device, ALC_CONNECTED, 1, &connected);
    alcGetError(m_device);
    return connected != ALC_FALSE;
}

Bool cALSoundDevice::reopen()
{
    if (!m_device)
        return false;
    // The new output is opened before the old one is touched: on failure here, buffers and voices
    // stay as they were.
    ALCdevice* fresh = alcOpenDevice(nullptr);
    alcGetError(fresh);
    if (!fresh)
        return false;
    // Voices first: a buffer that a voice holds cannot be deleted.
    for (cALSoundSource* source : m_objects->sources)
        source->release();
    for (cALSoundBuffer* buffer : m_objects->buffers)
        buffer->release();
    closeContext();
    if (!openOn(fresh))
        return false;
    // Buffers come back before voices, as a voice can only be given a buffer that exists.
    for (cALSoundBuffer* buffer : m_objects->buffers)
        buffer->remake();
    for (cALSoundSource* source : m_objects->sources)
        source->remake();
    return true;
}

iSoundDevice::eOutputChange cALSoundDevice::watchOutput()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_device || now < m_nextWatch)
        return eOutputChange::NONE;
    // The interval is chosen before the state is updated. A loss found at 0 ms therefore gets its
    // first reopening try at 500 ms, and after a failure the next ones at 2500 and 4500 ms.
    m_nextWatch = now + (m_lost ? kWatchReopen : kWatchConnected);
    if (!m_lost) {
        m_lost = !isConnected();
        return m_lost ? eOutputChange::LOST : eOutputChange::NONE;
    }
    return reopen() ? eOutputChange::BACK : eOutputChange::NONE;
}

std::unique_ptr<iSoundSource> cALSoundDevice::createSource()
{
    // When OpenAL has no source left, the half-made object is dropped and the caller gets null.
    auto source = std::make_unique<cALSoundSource>(m_objects);
    if (!source->generate())
        return nullptr;
    return source;
}

std::unique_ptr<iSoundBuffer> cALSoundDevice::createBuffer()
{
    return std::make_unique<cALSoundBuffer>(m_objects);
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

// Undoes suspend() in reverse order: the context becomes current again, then its processing goes
// on.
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
    quietAudioLibraries();
    return std::make_unique<cALSoundDevice>();
}

} // namespace Platform
} // namespace Engine
