#pragma once
// The engine's frame clock. Once per frame `update` measures the real time that
// passed, paces the frame rate by sleeping, clamps the step, applies the time
// scale and decides whether the frame is drawn. Everything that moves advances
// by `getDelta`, the same for every caller in one frame.

#include "engine/runtime/iClock.h"
#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

namespace Engine {

class cTimer : public cSingleton<cTimer> {
public:
    // The engine passes the constants Time/MinFps and Time/MaxFps (15 and 200
    // when missing). Without a clock the system clock is used; a given clock
    // must outlive the timer.
    explicit cTimer(Float _minFps = 15.0f, Float _maxFps = 200.0f, iClock* _clock = nullptr);
    ~cTimer() override = default;

    virtual void update();
    // The current and the next frame both report a zero step.
    virtual void reset();

    virtual Float getDelta() const;
    virtual Float getRawDelta() const;
    virtual Float getTimeScale() const;
    virtual void setTimeScale(Float _scale);
    virtual Float getMinFps() const;
    // Sets the longest step to 1 / _minFps, without the limit the constructor applies.
    virtual void setMinFps(Float _minFps);
    virtual Float getFps() const;
    Float getMaxFps() const { return maxFps; }
    // The clock's milliseconds as they are, unpaced and unscaled: real time
    // that goes on while the frames stop (a minimised game).
    UInt getRealMilliseconds() const { return clock->getMilliseconds(); }
    // The loop is about to wait up to _seconds for input while nothing moves:
    // the next step may be as long as the wait was, beyond the longest step,
    // so that whatever counts game time toward a deadline reaches it on time.
    void allowStep(Float _seconds) { restAllowance = _seconds; }
    // The step after such a wait is split: the wait's own part (beyond a paced
    // frame) goes first, to what waited through it, before any input of the
    // frame starts something new, which then sees a paced frame's step.
    // Between begin and end, `getDelta` gives the wait's part; false, and no
    // change, when the step had none.
    Bool beginRestStep();
    void endRestStep();
    // Between those two: the passes run now are the wait's, and another
    // runs them for the frame's own step.
    Bool isRestStep() const { return inRestStep; }
    // The wait's part of this frame's step, scaled, once its passes have run;
    // 0 when the frame followed no wait. What counts time outside the passes
    // (after the frame) adds it to `getDelta`, or loses the time slept.
    virtual Float getRestDelta() const { return timeScale * restedRaw; }
    // Real seconds since construction: neither scaled nor paused.
    virtual Float getTime() const;
    // The clock's millisecond counter as the frame last read it: a seed drawn
    // from the clock, which differs from run to run on the system clock and is
    // the same every run on a stepped one (a test's), without reading it again.
    UInt getClockTicks() const { return lastTick; }
    // Real seconds the present frame has worked so far, read from the clock now
    // (a stepped clock steps on this read as on any other). For work that
    // spreads over frames and may take what is left of one.
    Float getFrameTime();
    // The shortest frame, 1 / MaxFps: the time a frame may work before it is late.
    Float getShortestFrame() const { return minStep; }

    // Unpaced, a frame starts as soon as the one before ends, with no sleep up
    // to the shortest frame: for frames whose picture stays put while they
    // work (a loader screen), so the work goes at the machine's speed. The
    // clock is read the same way either way, so a stepped clock sees no change.
    void setPaced(Bool _paced);
    Bool isPaced() const { return paced; }

    // Counts the frames' steps: what happened in the same frame reads the same number.
    UInt getFrameNumber() const { return frameNumber; }

    // Whether this frame is to be drawn; asking clears the flag.
    virtual Bool takeDrawFrame();
    // Returns the previous value.
    virtual Bool setDrawFrame(Bool _draw);

protected:
    iClock* clock;
    UInt lastTick = 0;
    Bool zeroNextStep = false;
    // Kept in double: a float total stops advancing by 5 ms steps after about a day.
    Double time = 0.0;
    Float timeScale = 1.0f;
    // The step before and after the time scale.
    Float rawDelta = 0.0f;
    Float delta = 0.0f;
    Float minStep = 0.0f;
    Float maxStep = 0.0f;
    Float minFps = 0.0f;
    Float maxFps = 0.0f;
    Float fps = 0.0f;
    UInt fpsFrames = 0;
    Double lastFpsTime = 0.0;
    Bool drawFrame = true;
    Float drawAccumulator = 0.0f;
    Float drawRate = 0.0f;
    Bool paced = true;
    Float restAllowance = 0.0f;
    Float restRaw = 0.0f;
    Float restedRaw = 0.0f;
    Bool inRestStep = false;
    UInt frameNumber = 0;

private:
    void tick();
};

} // namespace Engine
