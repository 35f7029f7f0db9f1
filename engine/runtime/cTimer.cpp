#include "engine/runtime/cTimer.h"

#include "engine/runtime/cSystemClock.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>

namespace Engine {

namespace {

iClock& systemClock()
{
    static cSystemClock clock;
    return clock;
}

// The slowest rate a step may stand for is 10 frames per second, the fastest 200.
constexpr Float kMinFpsLimit = 10.0f;
constexpr Float kMaxFpsLimit = 200.0f;
constexpr Float kDefaultMinFps = 15.0f;
constexpr Float kDefaultMaxFps = 200.0f;

// A rate of zero or less (or not a number) would make the shortest or longest
// frame endless: it counts as missing.
Float usableRate(Float _rate, Float _default)
{
    return _rate > 0.0f ? _rate : _default;
}

// A cap under one frame a second, or under the slowest rate in force, pads every
// frame with seconds of sleep (or forever): the window could no longer close.
Float usableMaxRate(Float _rate, Float _minFps)
{
    return _rate >= 1.0f && _rate >= _minFps ? _rate : kDefaultMaxFps;
}

} // namespace

cTimer::cTimer(Float _minFps, Float _maxFps, iClock* _clock)
    : clock(_clock ? _clock : &systemClock()),
      minFps(std::min(usableRate(_minFps, kDefaultMinFps), kMinFpsLimit)),
      maxFps(std::min(usableMaxRate(_maxFps, minFps), kMaxFpsLimit))
{
    ENGINE_TRY
        minStep = 1.0f / maxFps;
        maxStep = 1.0f / minFps;
        drawRate = maxFps;
        lastTick = clock->getMilliseconds();
    ENGINE_CATCH("cTimer::cTimer")
}

void cTimer::tick()
{
    const UInt now = clock->getMilliseconds();
    // A counter that went backwards (its wrap) counts as one millisecond.
    const UInt elapsed = now < lastTick ? 1u : now - lastTick;
    lastTick = now;
    time += elapsed * 0.001;
}

void cTimer::update()
{
    const Double start = time;
    restedRaw = 0.0f;
    ++frameNumber;
    tick();

    ++fpsFrames;
    if (time - lastFpsTime > 0.1) {
        fps = static_cast<Float>(fpsFrames / (time - lastFpsTime));
        fpsFrames = 0;
        lastFpsTime = time;
    }

    // At or below the aimed rate every frame is drawn; above it frames are skipped in proportion.
    if (fps > 0.0f) {
        drawAccumulator += drawRate / fps;
        if (drawAccumulator >= 1.0f) {
            drawFrame = true;
            drawAccumulator -= 1.0f;
            if (drawAccumulator > 1.0f)
                drawAccumulator = 0.0f;
        }
    }

    const Float worked = static_cast<Float>(time - start);
    if (paced && worked < minStep) {
        // The whole milliseconds left; the small bias keeps 4.9999 (5 ms that
        // binary fractions cannot hold) from becoming 4.
        clock->sleep(static_cast<UInt>((minStep - worked) * 1000.0f + 0.001f));
    }
    else
        clock->yield();
    tick();

    rawDelta = static_cast<Float>(time - start);
    restRaw = 0.0f;
    if (restAllowance > 0.0f && rawDelta > minStep) {
        // A wait the loop allowed counts in full, apart from the frame's own step.
        restRaw = std::min(rawDelta, maxStep + restAllowance) - minStep;
        rawDelta = minStep;
        drawFrame = true;
    }
    restAllowance = 0.0f;
    if (rawDelta > maxStep) {
        rawDelta = maxStep;
        drawFrame = true;
    }
    if (rawDelta == 0.0f)
        rawDelta = 0.000001f;
    delta = timeScale * rawDelta;
    if (zeroNextStep) {
        rawDelta = 0.0f;
        delta = 0.0f;
        restRaw = 0.0f;
        zeroNextStep = false;
    }
}

Bool cTimer::beginRestStep()
{
    if (!(restRaw > 0.0f))
        return false;
    std::swap(rawDelta, restRaw);
    delta = timeScale * rawDelta;
    inRestStep = true;
    return true;
}

void cTimer::endRestStep()
{
    std::swap(rawDelta, restRaw);
    delta = timeScale * rawDelta;
    restedRaw = restRaw;
    restRaw = 0.0f;
    inRestStep = false;
}

void cTimer::reset()
{
    ENGINE_TRY
        update();
        rawDelta = 0.0f;
        delta = 0.0f;
        zeroNextStep = true;
    ENGINE_CATCH("void cTimer::reset")
}

Float cTimer::getDelta() const { return delta; }
Float cTimer::getRawDelta() const { return rawDelta; }
Float cTimer::getTimeScale() const { return timeScale; }
void cTimer::setTimeScale(Float _scale) { timeScale = _scale; }
Float cTimer::getMinFps() const { return minFps; }

void cTimer::setMinFps(Float _minFps)
{
    minFps = _minFps;
    maxStep = 1.0f / _minFps;
}

void cTimer::setPaced(Bool _paced)
{
    // The rate measured on unpaced frames would skip drawing the paced ones
    // that follow (a fade's first frames) until the next measure: they start at
    // the aimed rate instead.
    if (_paced && !paced) {
        fps = drawRate;
        fpsFrames = 0;
        lastFpsTime = time;
    }
    paced = _paced;
}

Float cTimer::getFrameTime()
{
    const UInt now = clock->getMilliseconds();
    return now < lastTick ? 0.001f : static_cast<Float>(now - lastTick) * 0.001f;
}

Float cTimer::getFps() const { return fps; }
Float cTimer::getTime() const { return static_cast<Float>(time); }

Bool cTimer::takeDrawFrame()
{
    const Bool draw = drawFrame;
    drawFrame = false;
    return draw;
}

Bool cTimer::setDrawFrame(Bool _draw)
{
    const Bool previous = drawFrame;
    drawFrame = _draw;
    return previous;
}

} // namespace Engine
