#pragma once
// What one frame found about the frames after it: whether something moves (the
// next frame comes at the paced rate) or how much game time may pass before
// anything is due. Whatever cannot tell counts as moving.

#include "engine/util/Types.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace Engine {

class cFrameRest {
public:
    static constexpr Float kMoving = 0.0f;
    static constexpr Float kUntilInput = std::numeric_limits<Float>::infinity();

    // A frame begins with nothing heard: still, until something says otherwise.
    void begin() { seconds = kUntilInput; }
    // Something changes by the next frame, or cannot say when.
    void moving() { seconds = kMoving; }
    // Nothing here changes for _seconds of game time; zero, less or not a number moves.
    void within(Float _seconds)
    {
        if (!(_seconds > 0.0f))
            seconds = kMoving;
        else if (_seconds < seconds)
            seconds = _seconds;
    }
    Bool isMoving() const { return !(seconds > 0.0f); }
    Float getSeconds() const { return seconds; }

    // The wait until the first of `_changes` (seconds from now) that also
    // takes in those due within `_frame` after it: a paced frame would have
    // shown them together, and the first is shown no later than one would.
    // Without changes, until input.
    static Float gathered(const Float* _changes, std::size_t _count, Float _frame)
    {
        if (_count == 0)
            return kUntilInput;
        const Float first = *std::min_element(_changes, _changes + _count);
        Float wait = first;
        for (std::size_t i = 0; i < _count; ++i)
            if (_changes[i] < first + _frame)
                wait = std::max(wait, _changes[i]);
        return wait;
    }

private:
    Float seconds = kMoving;
};

} // namespace Engine
