#pragma once
// The default OpenAL output with one context, without distance attenuation.
// An output that goes away (a sound server that stops) is watched for at a low
// rate and opened again once it is back, with every buffer and voice made anew.
// Its mixing is paused while nothing is heard where the library can pause it
// and tells its clock.

#include "engine/sound/cOutputWatch.h"
#include "engine/sound/iSoundDevice.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <memory>

namespace Engine {
namespace Platform {

class cALObjectList;

class cALSoundDevice : public iSoundDevice {
public:
    cALSoundDevice();
    cALSoundDevice(const cALSoundDevice&) = delete;
    cALSoundDevice& operator=(const cALSoundDevice&) = delete;

    Bool open() override;
    void close() override;
    std::unique_ptr<iSoundSource> createSource() override;
    std::unique_ptr<iSoundBuffer> createBuffer() override;
    void suspend() override;
    void resume() override;
    void pauseOutput() override;
    void resumeOutput() override;
    Bool readOutputClock(sOutputClock& _clock) override;
    eOutputChange watchOutput() override;
    Bool needsWatch() const override;

    // False once the system tells that the output went away.
    Bool isConnected() const;
    // Opens the default output anew and moves every buffer and voice onto it;
    // false while none can be opened (the old output is kept while no new one
    // opens; when a new one opened but took no context, there is none), and a
    // later call tries again, until close().
    Bool reopen();

private:
    Bool openOn(ALCdevice* _device);
    void closeContext();
    // Asks the library for the pause of the output just opened.
    void findPause();

    std::shared_ptr<cALObjectList> m_objects;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    // Opened and not closed, even while the output is lost and not reopened.
    Bool m_opened = false;
    // Null when the output cannot pause its mixing, or has no clock to tell
    // when what it mixed was heard.
    void (*m_pause)(ALCdevice*) = nullptr;
    void (*m_resume)(ALCdevice*) = nullptr;
    void (*m_clock)(ALCdevice*, ALCenum, ALCsizei, ALCint64SOFT*) = nullptr;
    Bool m_outputPaused = false;
    cOutputWatch m_watch;
};

} // namespace Platform
} // namespace Engine
