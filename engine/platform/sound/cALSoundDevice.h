#pragma once
// The default OpenAL output with one context, without distance attenuation.
// An output that goes away (a sound server that stops) is watched for at a low
// rate and opened again once it is back, with every buffer and voice made anew.
// Opening it again runs on a thread of its own: a server that accepts and never
// answers holds the library half a minute, and no frame waits on it.
// Its mixing is paused while nothing is heard where the library can pause it
// and tells its clock; an output that held on to what it was sent while
// paused resumes empty.

#include "engine/sound/cOutputWatch.h"
#include "engine/sound/cSoundOpening.h"
#include "engine/sound/iSoundDevice.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <memory>

namespace Engine {
namespace Platform {

class cALObjectList;

class cALSoundDevice : public iSoundDevice {
public:
    // Opens the system's default output.
    static ALCdevice* openDefault();
    // Closes an output that nobody plays on.
    static void closeUnused(ALCdevice* _device);
    // `_openOutput` opens the output, at the start and again after a loss;
    // `_closeLate` closes what a reopening given up on opened late.
    explicit cALSoundDevice(ALCdevice* (*_openOutput)() = &openDefault,
                            void (*_closeLate)(ALCdevice*) = &closeUnused);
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
    // A reopening that has not answered for this long is given up, and another
    // is tried: the server that came back answers that one.
    static constexpr std::chrono::seconds kReopenGiveUp{10};
    // Starts opening the output anew off the calling thread, and once that
    // opened moves every buffer and voice onto it and is true; false until
    // then and while none can be opened (the old output is kept while no new
    // one opens; when a new one opened but took no context, there is none),
    // and a later call tries again, until close(). Never waits on the
    // opening. `_now` tells how long a reopening has run.
    Bool reopen(cOutputWatch::Clock::time_point _now = cOutputWatch::Clock::now());

private:
    Bool openOn(ALCdevice* _device);
    void closeContext();
    // Asks the library for the pause of the output just opened.
    void findPause();
    // What the output is opened and started again with.
    const ALCint* attributes() const;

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
    // Null where the library cannot start the output again on fresh buffers.
    LPALCRESETDEVICESOFT m_restart = nullptr;
    // The output was paused with mixed samples still held, unheard.
    Bool m_heldWhilePaused = false;
    // Opened with the library's limiter.
    Bool m_limited = false;
    cOutputWatch m_watch;
    ALCdevice* (*m_openOutput)();
    void (*m_closeLate)(ALCdevice*);
    cSoundOpening<ALCdevice*> m_reopening;
    cOutputWatch::Clock::time_point m_reopeningSince{};
    // The last reopening given up on: while it still hangs, the one after it
    // is waited for however long it takes, so that no more than two threads
    // ever hang on an output that never answers.
    cSoundOpening<ALCdevice*> m_givenUpReopening;
};

} // namespace Platform
} // namespace Engine
