#pragma once
// A strip of light laid from the effect's position along its angle: after its
// start delay it grows to the strip length, and, once its death delay (counted
// from the end of the start delay, alongside the growth) has run, it shrinks
// from its start until nothing is left; then it hides and deletes itself after
// the frame. Only the part of the frame that matches the visible length is
// drawn.

#include "engine/Ui/cPicture.h"

class cScaleEffect : public Engine::cPicture {
public:
    using fCallback = void (*)(void* _data);

    explicit cScaleEffect(Engine::cView* _parent);
    // The look, the strip length and the times; the run state and the callback start afresh.
    cScaleEffect(const cScaleEffect& _prototype);

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    // Fills the control's own sprite for its current frame; the arguments are not used.
    void makeSprite(Engine::iGraphics::sSprite& _sprite, Engine::UInt _frame, Engine::Float _alpha) override;

    virtual const Engine::Float& getDelay() const;
    virtual void setDelay(const Engine::Float& _value);
    virtual const Engine::Float& getDeathDelay() const;
    virtual void setDeathDelay(const Engine::Float& _value);
    virtual const Engine::Float& getLength() const;
    virtual void setLength(const Engine::Float& _value);
    virtual const Engine::Float& getDeathLength() const;
    virtual void setDeathLength(const Engine::Float& _value);
    virtual const Engine::Float& getGrowthProgress() const;
    virtual void setGrowthProgress(const Engine::Float& _value);
    virtual const Engine::Float& getDeathProgress() const;
    virtual void setDeathProgress(const Engine::Float& _value);
    virtual void setStripLength(const Engine::Float& _value);
    virtual void startEffect(fCallback _callback, void* _data);
    virtual void finishEffect();

    Engine::Float getStripLength() const { return stripLength; }
    Engine::Bool getPlayAnimationAfter() const { return playAnimationAfter; }

private:
    Engine::Float stripLength = 0.0f;
    fCallback callback = nullptr;
    void* callbackData = nullptr;
    Engine::Bool playAnimationAfter = false;
    Engine::Float startDelay = 0.0f;
    Engine::Float deathDelay = 0.0f;
    Engine::Float startDelayLeft = 0.0f;
    Engine::Float deathDelayLeft = 0.0f;
    Engine::Float growthElapsed = 0.0f;
    Engine::Float growthTime = 1.0f;
    Engine::Float deathElapsed = 0.0f;
    Engine::Float deathTime = 1.0f;
    Engine::Float growthProgress = 0.0f;
    Engine::Float deathProgress = 0.0f;
};
