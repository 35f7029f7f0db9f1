#pragma once
// A picture over which a flare runs at a fixed period: each run shows a fresh
// copy of the hidden flare picture ("Flare" child) that sweeps from the start
// position to the end position, or fades from the start alpha through the
// middle alpha to the finish alpha, and is discarded at the end. The data make
// the light stay on the picture (the picture writes the stencil, the flare is
// drawn where it is set).
//
// A run that could never end (a flare that is not enabled, no speed, nothing to
// change) makes no copy, so copies cannot pile up one per period.

#include "Effects/cDynamicControl.h"

#include "engine/Ui/cPicture.h"

class cMaskedFlareEffect : public Engine::cPicture {
public:
    using cDynamicPicture = cDynamicControl<Engine::cPicture>;

    explicit cMaskedFlareEffect(Engine::cView* _parent);
    cMaskedFlareEffect(const cMaskedFlareEffect& _copy);
    ~cMaskedFlareEffect() noexcept(false) override;

    void process() override;
    // Between runs the next run's start is a deadline; a run's copy moves of itself.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;
    // The sweep's start and end move with the effect.
    void setPosition(const Engine::Vector2& _position) override;

    virtual void playEffect();
    // A run in progress goes on to its end.
    virtual void stopEffect();
    virtual void startEffect();

    static void OnMiddle(cDynamicPicture* self);
    static void OnFlareFinish(cDynamicPicture* self);

    Engine::Bool isPlaying() const { return playing; }
    Engine::Float getCountdown() const { return countdown; }
    cDynamicPicture* getFlare() const { return flare; }
    const Engine::Vector2& getStartPosition() const { return startPosition; }
    const Engine::Vector2& getEndPosition() const { return endPosition; }

private:
    Engine::Bool playing = false;
    // This frame's step started a run.
    Engine::Bool runStarted = false;
    Engine::Float period = 5;
    Engine::Float startDelay = 0;
    Engine::Float countdown = 0;
    cDynamicPicture* flare = nullptr;
    Engine::Vector2 startPosition;
    Engine::Vector2 endPosition;
    Engine::Float speed = 300;
    Engine::Float startAlpha = 1;
    Engine::Float middleAlpha = 1;
    Engine::Float finishAlpha = 1;
    Engine::Float alphaSpeed = 0;
};
