#pragma once
// A copy of a control that flies once from where that control stands to an end
// point along a half sine wave across the straight line, optionally dragging a
// copy of a particle trail, and then discards itself (with a trail, after the
// linger time). Nobody keeps a pointer to it.

#include "engine/Ui/cControl.h"
#include "engine/Ui/cPyroEffect.h"

class cArcMoveEffect : public Engine::cControl {
public:
    using fCallback = void (*)(cArcMoveEffect* _effect, void* _data);

    struct sParams {
        // The control copied; must not be null.
        Engine::cControl* prototype = nullptr;
        // Copied as the trail when not null.
        Engine::cPyroEffect* trail = nullptr;
        // Seconds an effect with a trail stays at the end point; 0 or less: until its parent goes.
        Engine::Float linger = 0;
        Engine::Vector2 end;
        // When not 0, set on the effect every moving frame.
        Engine::Float depth = 0;
        Engine::Float speed = 200;
        // Called once on arrival.
        fCallback callback = nullptr;
        void* data = nullptr;
        Engine::Bool animate = false;
        Engine::Float animationSpeed = 0;
        Engine::Float delay = 0;
        // The offset across the line at mid-flight.
        Engine::Vector2 arc;
    };

    // The effect starts on the prototype's position and works from the next frame on.
    cArcMoveEffect(const sParams& _params, Engine::cView* _parent);

    void process() override;

    const sParams& getParams() const { return params; }
    Engine::cPyroEffect* getTrail() const { return trail; }
    Engine::Float getDuration() const { return duration; }

private:
    void arrive();
    void placeAlong(Engine::Float _t);

    sParams params;
    Engine::Vector2 startPoint;
    Engine::Float elapsed = 0;
    Engine::Float duration = 0;
    Engine::cPyroEffect* trail = nullptr;
    Engine::Float lingerTime = 0;
    Engine::Float lingerCounter = 0;
    Engine::Bool arrived = false;
};
