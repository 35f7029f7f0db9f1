#pragma once
// A value that swings along amplitude × sin(2π (tetta × t + phi)) + level for
// `time` seconds; every step hands it to `change`, which a derived class turns
// into something on screen. The last value handed over is the one at exactly
// the end of the time.

#include "Common/cAnimationTask.h"

namespace Engine {
class iXML;
} // namespace Engine

class cSinusTask : public cAnimationTask {
public:
    cSinusTask() = default;
    // The five settings only: a copy has no callbacks and no delay.
    cSinusTask(const cSinusTask& _task);

    void start() override;
    Engine::Bool process(const Engine::Float dt) override;

    virtual const Engine::Float& getAmplitude() const;
    virtual cSinusTask* setAmplitude(const Engine::Float& _amplitude);
    virtual const Engine::Float& getLevel() const;
    virtual cSinusTask* setLevel(const Engine::Float& _level);
    // Periods per second.
    virtual const Engine::Float& getTetta() const;
    virtual cSinusTask* setTetta(const Engine::Float& _tetta);
    // In periods.
    virtual const Engine::Float& getPhi() const;
    virtual cSinusTask* setPhi(const Engine::Float& _phi);
    virtual const Engine::Float& getTime() const;
    virtual cSinusTask* setTime(const Engine::Float& _time);
    // "Amplitude", "Level", "Phi", "Tetta", "Time"; missing ones keep their value.
    virtual void loadXML(Engine::iXML* xml_doc);
    virtual void change(const Engine::Float& value, const Engine::Float dt) = 0;

protected:
    Engine::Float amplitude = 1.0f;
    Engine::Float phi = 0.0f;
    Engine::Float tetta = 1.0f;
    Engine::Float level = 0.0f;
    Engine::Float time = 0.0f;
    Engine::Float elapsed = 0.0f;
};
