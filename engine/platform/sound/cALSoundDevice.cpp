#include "engine/platform/sound/cALSoundDevice.h"

#include "engine/platform/sound/AudioEnvironment.h"
#include "engine/platform/sound/AudioSettingsFiles.h"
#include "engine/platform/sound/SoundOutput.h"
#include "engine/platform/sound/cALObjectList.h"
#include "engine/platform/sound/cALSoundBuffer.h"
#include "engine/platform/sound/cALSoundSource.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>

namespace Engine {
namespace Platform {

constexpr std::chrono::seconds cALSoundDevice::kReopenGiveUp;

ALCdevice* cALSoundDevice::openDefault()
{
    // The library reads its settings files at its first call, on whatever stands there.
    if (audioSettingsHoldTheLibrary())
        return nullptr;
    ALCdevice* device = alcOpenDevice(nullptr);
    alcGetError(device);
    return device;
}

void cALSoundDevice::closeUnused(ALCdevice* _device)
{
    alcCloseDevice(_device);
    alcGetError(nullptr);
}

cALSoundDevice::cALSoundDevice(ALCdevice* (*_openOutput)(), void (*_closeLate)(ALCdevice*))
    : m_objects(std::make_shared<cALObjectList>()), m_openOutput(_openOutput), m_closeLate(_closeLate)
{
}

Bool cALSoundDevice::open()
{
    if (m_device)
        return true;
    ALCdevice* device = m_openOutput();
    if (!device || !openOn(device))
        return false;
    m_opened = true;
    m_watch.opened();
    return true;
}

Bool cALSoundDevice::openOn(ALCdevice* _device)
{
    // For a sound server OpenAL Soft mixes in floating point and leaves the clamping to the
    // server: sounds piled up in a cascade would clip there. Its limiter brings such a peak
    // under full scale instead.
    m_limited = alcIsExtensionPresent(_device, "ALC_SOFT_output_limiter") == ALC_TRUE;
    m_context = alcCreateContext(_device, attributes());
    alcGetError(_device);
    if (!m_context) {
        alcCloseDevice(_device);
        alcGetError(nullptr);
        return false;
    }
    m_device = _device;
    alcMakeContextCurrent(m_context);
    alcGetError(m_device);
    // Sounds are not positioned: no attenuation by distance.
    alDistanceModel(AL_NONE);
    alGetError();
    alcProcessContext(m_context);
    alcGetError(m_device);
    findPause();
    return true;
}

const ALCint* cALSoundDevice::attributes() const
{
    static const ALCint limited[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    return m_limited ? limited : nullptr;
}

void cALSoundDevice::findPause()
{
    m_outputPaused = false;
    m_heldWhilePaused = false;
    m_restart = nullptr;
    if (alcIsExtensionPresent(m_device, "ALC_SOFT_HRTF"))
        m_restart = reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(m_device, "alcResetDeviceSOFT"));
    alcGetError(m_device);
    m_pause = nullptr;
    m_resume = nullptr;
    m_clock = nullptr;
    if (!alcIsExtensionPresent(m_device, "ALC_SOFT_device_clock") || !alcIsExtensionPresent(m_device, "ALC_SOFT_pause_device")) {
        alcGetError(m_device);
        return;
    }
    m_clock = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(m_device, "alcGetInteger64vSOFT"));
    m_pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m_device, "alcDevicePauseSOFT"));
    m_resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(m_device, "alcDeviceResumeSOFT"));
    alcGetError(m_device);
    if (!m_clock || !m_pause || !m_resume) {
        m_clock = nullptr;
        m_pause = nullptr;
        m_resume = nullptr;
    }
}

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
    m_pause = nullptr;
    m_resume = nullptr;
    m_clock = nullptr;
    m_restart = nullptr;
    m_outputPaused = false;
    m_heldWhilePaused = false;
}

void cALSoundDevice::close()
{
    m_opened = false;
    m_reopening = cSoundOpening<ALCdevice*>();
    if (m_device)
        closeContext();
}

Bool cALSoundDevice::isConnected() const
{
    if (!m_device || !alcIsExtensionPresent(m_device, "ALC_EXT_disconnect"))
        return m_device != nullptr;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(m_device, ALC_CONNECTED, 1, &connected);
    alcGetError(m_device);
    return connected != ALC_FALSE;
}

Bool cALSoundDevice::reopen(cOutputWatch::Clock::time_point _now)
{
    if (!m_opened)
        return false;
    if (m_reopening.isRunning()) {
        if (_now - m_reopeningSince < kReopenGiveUp || m_givenUpReopening.isRunning())
            return false;
        m_reopening.giveUp();
        m_givenUpReopening = std::move(m_reopening);
    }
    ALCdevice* fresh = m_reopening.take();
    if (!fresh) {
        m_reopening = cSoundOpening<ALCdevice*>(m_openOutput, m_closeLate);
        m_reopeningSince = _now;
        return false;
    }
    // The old output is let go once a new one opened. If the new one then
    // cannot take a context, there is none until a later call opens one: the
    // buffers and voices keep what they hold meanwhile.
    if (m_device) {
        // Voices first: a buffer that a voice holds cannot be deleted.
        for (cALSoundSource* source : m_objects->sources)
            source->release();
        for (cALSoundBuffer* buffer : m_objects->buffers)
            buffer->release();
        closeContext();
    }
    if (!openOn(fresh))
        return false;
    for (cALSoundBuffer* buffer : m_objects->buffers)
        buffer->remake();
    for (cALSoundSource* source : m_objects->sources)
        source->remake();
    return true;
}

Bool cALSoundDevice::needsWatch() const { return m_opened && (!m_device || !m_outputPaused); }

iSoundDevice::eOutputChange cALSoundDevice::watchOutput()
{
    if (!m_opened)
        return eOutputChange::NONE;
    const cOutputWatch::Clock::time_point now = cOutputWatch::Clock::now();
    return m_watch.look(
        now, [this] { return isConnected(); }, [this, now] { return reopen(now); });
}

std::unique_ptr<iSoundSource> cALSoundDevice::createSource()
{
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

void cALSoundDevice::resume()
{
    if (!m_device)
        return;
    alcMakeContextCurrent(m_context);
    alcGetError(m_device);
    alcProcessContext(m_context);
    alcGetError(m_device);
}

void cALSoundDevice::pauseOutput()
{
    // An output that went away stays as it is: a paused one is not looked
    // at, and the loss would be found only when a sound resumes it.
    if (!m_device || !m_pause || m_outputPaused || !isConnected())
        return;
    m_pause(m_device);
    m_outputPaused = alcGetError(m_device) == ALC_NO_ERROR;
    // A sound server's stream keeps what was last sent to it (a whole buffer
    // of the quiet mixed before the pause) and plays all of it before the
    // first sound after the resume, which the library mixes only once a
    // period of it was played: that sound came as late as the buffer is long.
    ALCint64SOFT told[2] = {0, 0};
    if (m_outputPaused) {
        m_clock(m_device, ALC_DEVICE_CLOCK_LATENCY_SOFT, 2, told);
        alcGetError(m_device);
    }
    m_heldWhilePaused = told[1] > 0;
}

void cALSoundDevice::resumeOutput()
{
    if (!m_device || !m_outputPaused)
        return;
    // Such an output starts again on fresh buffers (a new stream, empty),
    // and the first thing it plays is the sound that resumes it (played
    // before the resume). Started again at the pause instead, leaving a new
    // stream corked through the quiet, sounds were heard away from their
    // clicks on a busy machine.
    if (m_heldWhilePaused && m_restart) {
        m_restart(m_device, attributes());
        alcGetError(m_device);
    }
    m_heldWhilePaused = false;
    m_resume(m_device);
    alcGetError(m_device);
    m_outputPaused = false;
}

Bool cALSoundDevice::readOutputClock(sOutputClock& _clock)
{
    if (!m_device || !m_clock)
        return false;
    // The clock and the latency together, in nanoseconds.
    ALCint64SOFT told[2] = {0, 0};
    m_clock(m_device, ALC_DEVICE_CLOCK_LATENCY_SOFT, 2, told);
    if (alcGetError(m_device) != ALC_NO_ERROR)
        return false;
    // The library keeps two or three periods, a sound server some more; a
    // server's latency moves, and the library may not hear of it (over
    // PulseAudio it tells next to none).
    constexpr ALCint kHeldPeriods = 4;
    ALCint refresh = 0;
    alcGetIntegerv(m_device, ALC_REFRESH, 1, &refresh);
    alcGetError(m_device);
    const std::chrono::nanoseconds periods(refresh > 0 ? 1000000000LL * kHeldPeriods / refresh : 0);
    _clock.mixed = std::chrono::nanoseconds(told[0]);
    _clock.held = std::max(periods, std::chrono::nanoseconds(told[1]));
    return true;
}

std::unique_ptr<iSoundDevice> createSoundOutput()
{
    setAudioEnvironment();
    return std::make_unique<cALSoundDevice>();
}

} // namespace Platform
} // namespace Engine
