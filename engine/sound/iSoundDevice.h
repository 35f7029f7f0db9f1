#pragma once
// The audio output. Closed until open succeeds; deleting it does not close it.

#include "engine/sound/iSoundBuffer.h"
#include "engine/sound/iSoundSource.h"

#include <chrono>
#include <memory>

namespace Engine {

class iSoundDevice {
public:
    // What a watch of the output found.
    enum class eOutputChange { NONE, LOST, BACK };

    virtual ~iSoundDevice() = default;
    // False when there is no audio output.
    virtual Bool open() = 0;
    virtual void close() = 0;
    // Null when the device has no voice left.
    virtual std::unique_ptr<iSoundSource> createSource() = 0;
    virtual std::unique_ptr<iSoundBuffer> createBuffer() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // While no voice is heard the output's mixing may stop: a mixer that runs
    // on silence wakes dozens of times a second for nothing. A voice that plays
    // while it is paused does not advance, so the output is resumed before any
    // voice plays. Each does nothing when the output already is so; an output
    // that cannot pause keeps mixing.
    virtual void pauseOutput() {}
    virtual void resumeOutput() {}
    // The output's own clock: how much it has mixed since it opened, and how
    // much of that it still holds on the way to the speakers (its buffers, a
    // sound server's). Its clock runs only as what it holds is played, so what
    // it had mixed at some moment has been heard once it has mixed as much
    // again as it holds, however late that comes on a busy machine.
    struct sOutputClock {
        std::chrono::nanoseconds mixed{0};
        std::chrono::nanoseconds held{0};
    };
    // False when the output has no clock: nothing then tells when what it
    // mixed has been heard, and its mixing is not paused.
    virtual Bool readOutputClock(sOutputClock& clock) { (void)clock; return false; }
    // Called every frame; looks at the output only now and then. LOST once when
    // the output went away (every voice falls silent), BACK once when it was
    // opened again with its buffers, its voices' volumes and its looping voices
    // going on.
    virtual eOutputChange watchOutput() { return eOutputChange::NONE; }
    // Whether a look now and then can find something: the output mixes, or it
    // went away and is not back. A paused output is looked at when a sound
    // resumes it, so a loop that rests need not wake for it.
    virtual Bool needsWatch() const { return true; }
};

} // namespace Engine
