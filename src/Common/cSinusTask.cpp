/*
 * Computes a swinging value step by step and passes it to the derived class. The base start runs
 * first and the clock is then rewound, after which process advances the clock, evaluates the sine
 * and calls change before it reports whether the time is over. The settings may be altered between
 * steps, as process reads them afresh.
 */
#include "Common/cSinusTask.h"


#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;

// The base is built by its default constructor, and elapsed keeps its initial 0, so a copy of a
// half-run task begins at the start.
cSinusTask::cSinusTask(const cSinusTask& _task)
    : cAnimationTask(),
      amplitude(_task.amplitude),
      phi(_task.phi),
      tetta(_task.tetta),
      level(_task.level),
      time(_task.time)
{
}

void cSinusTask::start()
{
    ENGINE_TRY
        cAnimationTask::start();
        elapsed = 0.0f;
    ENGINE_CATCH("void cSinusTask::start( )")
}

Bool cSinusTask::process(const Float dt)
{
    ENGINE_TRY
        elapsed += dt;
        // Capping the clock makes the last value independent of frame length: with time 1, steps
        // to 0.9 and 1.2 end on the value at 1.
        if (elapsed > time)
            elapsed = time;
        // With amplitude 2, tetta 0.5, phi 0.25 and level 1, at 0.5 seconds the bracket is 0.5
        // periods, the sine is 0 and the value is 1.
        const Float value = amplitude * std::sin((tetta * elapsed + phi) * kTwoPi) + level;
        change(value, dt);
        return time <= elapsed;
    ENGINE_CATCH("Engine::Bool cSinusTask::process( const Float dt )")
}

const Float& cSinusTask::getAmplitude() const { return amplitude; }
cSinusTask* cSinusTask::setAmplitude(const Float& _amplitude)
{
    amplitude = _amplitude;
    return this;
}
const Float& cSinusTask::getLevel() const { return level; }
cSinusTask* cSinusTask::setLevel(const Float& _level)
{
    level = _level;
    return this;
}
const Float& cSinusTask::getTetta() const { return tetta; }
cSinusTask* cSinusTask::setTetta(const Float& _tetta)
{
    tetta = _tetta;
    return this;
}
const Float& cSinusTask::getPhi() const { return phi; }
cSinusTask* cSinusTask::setPhi(const Float& _phi)
{
    phi = _phi;
    return this;
}
const Float& cSinusTask::getTime() const { return time; }
cSinusTask* cSinusTask::setTime(const Float& _time)
{
    time = _time;
    return this;
}

void cSinusTask::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        const iXML& xml = *xml_doc;
        fromString(xml[L"Amplitude"], amplitude);
        fromString(xml[L"Level"], level);
        fromString(xml[L"Phi"], phi);
        fromString(xml[L"Tetta"], tetta);
        // The swing holds its view until the time has run.
        DocumentNumbers::readWithin(xml_doc, L"Time", time, 0.0f, 10.0f, "SinusTask");
    ENGINE_CATCH("void cSinusTask::loadXML( iXML * xml_doc )")
}
