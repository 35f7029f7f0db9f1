/*
 * Plays a repeating flare over a picture by copying a hidden template child for each run. process
 * counts down and calls startEffect, which sends a copy either sweeping between two positions or
 * fading through alpha values. The copy then advances by itself, and its end callbacks start the
 * second fade leg or discard it. Runs don't wait for each other, so a period shorter than a run
 * gives overlapping copies.
 */
#include "Effects/cMaskedFlareEffect.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cScavenger.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

cMaskedFlareEffect::cMaskedFlareEffect(cView* _parent) : cPicture(_parent)
{
    ENGINE_TRY
        flare = new cDynamicPicture(this);
    ENGINE_CATCH("cMaskedFlareEffect::cMaskedFlareEffect( cView * _parent )")
}

cMaskedFlareEffect::cMaskedFlareEffect(const cMaskedFlareEffect& _copy)
    : cPicture(_copy),
      playing(_copy.playing),
      period(_copy.period),
      startDelay(_copy.startDelay),
      countdown(_copy.countdown),
      startPosition(_copy.startPosition),
      endPosition(_copy.endPosition),
      speed(_copy.speed),
      startAlpha(_copy.startAlpha),
      middleAlpha(_copy.middleAlpha),
      finishAlpha(_copy.finishAlpha),
      alphaSpeed(_copy.alphaSpeed)
{
    ENGINE_TRY
        flare = new cDynamicPicture(*_copy.flare);
        // startEffect copies the flare without naming a parent, and OnMiddle reads the effect
        // through the copy's parent, so the flare must hang under this effect and not the source
        // one.
        flare->setParent(this);
    ENGINE_CATCH("cMaskedFlareEffect::cMaskedFlareEffect( const cMaskedFlareEffect& _copy )")
}

cMaskedFlareEffect::~cMaskedFlareEffect() noexcept(false) {}

void cMaskedFlareEffect::process()
{
    ENGINE_TRY
        cPicture::process();
        runStarted = false;
        if (!playing)
            return;
        countdown -= frameDelta();
        if (countdown < 0) {
            // The overshoot is dropped: with period 2, a countdown at -0.02 restarts at 2, not
            // 1.98.
            countdown = period;
            startEffect();
            runStarted = true;
        }
    ENGINE_CATCH("void cMaskedFlareEffect::process()")
}

Float cMaskedFlareEffect::restFor() const
{
    // A run's new copy joins the frames from the next one: until then the effect answers for it.
    if (!restsAs(typeid(cMaskedFlareEffect)) || runStarted)
        return 0.0f;
    // While playing, the answer never exceeds the countdown, so the next start is not missed:
    // countdown 1.5 and a picture rest of 4 give 1.5.
    const Float still = pictureRest();
    return playing ? std::min(countdown, still) : still;
}

void cMaskedFlareEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"Play"], playing);
        fromString(xml[L"Period"], period);
        fromString(xml[L"StartDelay"], startDelay);
        fromString(xml[L"StartPosition"], startPosition);
        fromString(xml[L"EndPosition"], endPosition);
        fromString(xml[L"Speed"], speed);
        fromString(xml[L"StartAlpha"], startAlpha);
        fromString(xml[L"MiddleAlpha"], middleAlpha);
        fromString(xml[L"FinishAlpha"], finishAlpha);
        fromString(xml[L"AlphaSpeed"], alphaSpeed);
        countdown = startDelay;
        UI::loadFromChild(xml_doc, "Flare", flare);
        // The flare is only a template; startEffect shows the copies.
        flare->hide();
    ENGINE_CATCH("void cMaskedFlareEffect::loadXML( iXML* xml_doc )")
}

void cMaskedFlareEffect::setPosition(const Vector2& _position)
{
    // The shift needs the old position, so it is taken before the base call. Moving from (10, 10)
    // to (30, 10) turns a start of (0, 10) into (20, 10); a copy already sweeping keeps its
    // target.
    ENGINE_TRY
        const Vector2 shift = _position - getPosition();
        cControl::setPosition(_position);
        startPosition += shift;
        endPosition += shift;
    ENGINE_CATCH("void cMaskedFlareEffect::setPosition( const Vector2& _position )")
}

void cMaskedFlareEffect::playEffect()
{
    playing = true;
    countdown = startDelay;
}

// Only further starts are stopped; a copy already running goes on to its end.
void cMaskedFlareEffect::stopEffect() { playing = false; }

void cMaskedFlareEffect::startEffect()
{
    // Differing positions choose the sweep and leave the alpha values unused. Otherwise a middle
    // alpha unlike the start gives two legs, and failing that a differing finish gives one.
    ENGINE_TRY
        const Bool sweep = startPosition != endPosition;
        const Bool twoLegs = !sweep && middleAlpha != startAlpha;
        const Bool oneLeg = !sweep && !twoLegs && finishAlpha != startAlpha;
        // An operation that cannot start keeps no callback, and a fade over no distance never
        // calls it, so a copy made then would never be discarded.
        if (!flare->isEnabled() || (sweep ? !(speed > 0) : !((twoLegs || oneLeg) && alphaSpeed > 0)))
            return;
        cDynamicPicture* copy = new cDynamicPicture(*flare);
        copy->show();
        if (sweep) {
            copy->setDefaultPosition(startPosition);
            // Placed first, because moveTo measures its path from the current position.
            copy->setPosition(startPosition);
            copy->moveTo(endPosition, speed, 0, &cMaskedFlareEffect::OnFlareFinish);
            return;
        }
        copy->setDefaultAlpha(startAlpha);
        copy->setAlpha(startAlpha);
        // Each of two legs runs at half speed: alpha 0 to 1 to 0 with alphaSpeed 2 takes one
        // second up and one down, while a single leg from 0 to 1 takes half a second.
        if (twoLegs)
            copy->realphaTo(middleAlpha, alphaSpeed * 0.5f, &cMaskedFlareEffect::OnMiddle);
        else
            copy->realphaTo(finishAlpha, alphaSpeed, &cMaskedFlareEffect::OnFlareFinish);
    ENGINE_CATCH("void cMaskedFlareEffect::startEffect()")
}

void cMaskedFlareEffect::OnMiddle(cDynamicPicture* self)
{
    ENGINE_TRY
        const cMaskedFlareEffect* effect = static_cast<const cMaskedFlareEffect*>(self->getParent());
        // With nothing left to fade the run ends here instead of leaving its copy behind.
        if (self->getAlpha() == effect->finishAlpha)
            OnFlareFinish(self);
        else
            self->realphaTo(effect->finishAlpha, effect->alphaSpeed * 0.5f, &cMaskedFlareEffect::OnFlareFinish);
    ENGINE_CATCH("void cMaskedFlareEffect::OnMiddle( cDynamicControl<cPicture> * self )")
}

// Called from inside the copy's own process, which still uses the copy after the callback returns,
// so the copy goes to discard and must not be deleted directly here.
void cMaskedFlareEffect::OnFlareFinish(cDynamicPicture* self)
{
    ENGINE_TRY
        discard(self);
    ENGINE_CATCH("void cMaskedFlareEffect::OnFlareFinish( cDynamicControl<cPicture> * self )")
}
