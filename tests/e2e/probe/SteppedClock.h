#pragma once
// A clock for the probes that steps by the same amount on every read. The
// frame timer reads it twice a frame, so each frame moves the game on by twice
// the step whatever the wall clock does: what a check looks at lasts as many
// frames on a busy machine as on a calm one. Given a pace, frames still sleep
// out the shortest frame on it (a probe on screen); without one they follow
// each other at once (a headless run). The count starts at _start: a game
// that draws its seeds from the clock plays the same on the same start.

#include "engine/runtime/iClock.h"

class cSteppedClock : public Engine::iClock {
public:
    explicit cSteppedClock(Engine::UInt _step, Engine::iClock* _pace = nullptr, Engine::UInt _start = 0)
        : step(_step), pace(_pace), now(_start)
    {
    }

    Engine::UInt getMilliseconds() override { return held ? now : now += step; }
    // A held clock stands still: frames go on, with no step.
    void hold(bool _held) { held = _held; }
    void sleep(Engine::UInt _milliseconds) override
    {
        if (pace)
            pace->sleep(_milliseconds);
    }
    void yield() override
    {
        if (pace)
            pace->yield();
    }

private:
    Engine::UInt step;
    Engine::iClock* pace;
    Engine::UInt now;
    bool held = false;
};
