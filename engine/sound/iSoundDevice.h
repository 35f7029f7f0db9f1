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
    // How long what the output has taken from the voices takes to be heard
    // (its own buffer and a sound server's). What it still holds when it
    // pauses is heard only when it resumes, late, or not at all.
    virtual std::chrono::nanoseconds heldOutput() { return std::chrono::nanoseconds(0); }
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
