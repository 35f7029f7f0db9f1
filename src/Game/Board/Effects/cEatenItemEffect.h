#pragma once
// A piece being eaten: a picture that takes the look of its target piece and
// then, over a short time, slides along a vector, turns and shrinks, after
// which it deletes itself. The shrink is applied to the previous frame's size,
// so it compounds from frame to frame.

#include "engine/Ui/cPersonage.h"
#include "engine/Ui/cPicture.h"

class cEatenItemEffect : public Engine::cPicture, public Engine::cPersonage {
public:
    explicit cEatenItemEffect(Engine::cView* _parent);
    // Every field, the target and the run state included; no task.
    cEatenItemEffect(const cEatenItemEffect& _effect);
    ~cEatenItemEffect() noexcept override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;

    virtual void setTarget(Engine::cControl* _target);
    virtual void setMoveVector(const Engine::Vector2& _vector);
    virtual void startEffect();
    virtual void finishEffect();

    static Engine::Bool taskEffectProc(void* _data);
    static void taskEffectEnd(void* _data);

    Engine::cControl* getTarget() const { return target; }
    Engine::Float getEffectTime() const { return effectTime; }
    Engine::Float getRotateAngle() const { return rotateAngle; }
    Engine::Float getScaleStep() const { return scaleStep; }

private:
    Engine::cControl* target = nullptr;
    Engine::Float timeElapsed = 0.0f;
    Engine::Float rotateAngle = 0.0f;
    Engine::Float rotateSpeed = 360.0f;
    Engine::Float effectTime = 0.0f;
    Engine::Float moveSpeed = 100.0f;
    Engine::Vector2 moveVector;
    Engine::Vector2 startPosition;
    Engine::Float startAngle = 0.0f;
    Engine::Float finalScale = 0.7f;
    Engine::Float scaleStep = 0.0f;
};
