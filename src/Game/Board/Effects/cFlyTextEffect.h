#pragma once
// The short-lived score text over the board: it appears near a point (within
// "Jitter" of it on each axis; 0 puts it exactly there), rises by
// "Range" over its lifetime "Delay", may swell at the start ("Sizebler" more of
// its size over the share "SizeblerDelay" of the lifetime) and fade at the end
// (once the square of the lifetime share passes "FadeDelay"), then hides and
// deletes itself after the frame.

#include "engine/Ui/cTextLine.h"

class cFlyTextEffect : public Engine::cTextLine {
public:
    explicit cFlyTextEffect(Engine::cView* _parent);
    // The settings and the base multiplier; the clock and start position start afresh.
    cFlyTextEffect(const cFlyTextEffect& _prototype);
    ~cFlyTextEffect() noexcept(false) override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;

    virtual Engine::Float& getDelay();
    virtual void setDelay(const Engine::Float& _value);
    // Shows the text within the jitter of the point on each axis, moved sideways
    // as far as needed to keep it whole inside the logical picture; the
    // multiplier the caller set before is the base the swell grows from.
    virtual void startEffect(Engine::Vector2 pos, Engine::WString text);
    // Moves the start sideways so that the text, even at its fullest swell,
    // lies between the two x; a text wider than the span is centred on it.
    void keepWithin(Engine::Float _left, Engine::Float _right);
    // Moves the start so that the text, over its whole rise and at its fullest
    // swell, lies over the control it belongs to (inside its frame, when it is
    // a framed border): the board's score texts stay over the board, clear of
    // the level's boxes beside and above it (the moves and their words, the
    // menu, the gauge and its figure).
    void keepOver(const Engine::cControl& _area);
    virtual void finishEffect();
    // Moves the start up, clear of every shown fly text of the same parent that
    // the text would cover: texts started together stack instead of piling into
    // one unreadable cluster. All rise alike, so a stack stays apart.
    void standClear();

    Engine::Float getElapsed() const { return elapsed; }
    const Engine::Vector2& getStartPosition() const { return startPosition; }
    Engine::Float getBaseMultiplier() const { return baseMultiplier; }

private:
    Engine::Bool covers(cFlyTextEffect& _other);

    Engine::Float lifetime = 0.0f;
    Engine::Float elapsed = 0.0f;
    Engine::Float rise = 1.0f;
    Engine::Float jitter = 20.0f;
    Engine::Vector2 startPosition;
    Engine::Float baseMultiplier = 1.0f;
    Engine::Float swellTime = 0.0f;
    Engine::Float fadeThreshold = 1.0f;
    Engine::Float swell = 1.0f;
};
