/*
 * Gives a crystal prize two recurring particle effects and sends a crystal to the level's progress
 * bar when the piece is destroyed. The effects are children that follow the prize's position and
 * depth, restarted by countdowns in the frame step. The level is reached through function pointers
 * that may be unset, so they are checked before use. On destruction a socket is reserved at once,
 * but the crystal is counted when its flight arrives, or immediately if there is no flight.
 */
#include "Game/Board/Items/Prizes/cCrystalPrize.h"

#include "Effects/cEffectsManager.h"
#include "Effects/cMoveZoomEffect.h"
#include "Game/cLevelLinks.h"
#include "Game/cProgressBar.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

cPyroEffect* madeEffect(const char* _id)
{
    return cEffectsManager::exists() ? cEffectsManager::getInstance()->createEffect<cPyroEffect>(_id) : nullptr;
}

cProgressBar* levelProgressBar()
{
    return cLevelLinks::getLevelProgressBar ? cLevelLinks::getLevelProgressBar() : nullptr;
}

void takeCrystal()
{
    if (cLevelLinks::takeCrystal)
        cLevelLinks::takeCrystal();
}

} // namespace

cCrystalPrize::cCrystalPrize(cView* _parent) : cPrize(_parent)
{
    flareEffect = adopt(madeEffect("CrystalFlareEffect"));
    sparkleEffect = adopt(madeEffect("CrystalSparkleEffect"));
}

cCrystalPrize::cCrystalPrize(const cCrystalPrize& _prize)
    : cPrize(_prize),
      flySpeed(_prize.flySpeed),
      flareDelta(_prize.flareDelta),
      flareTime(_prize.flareTime),
      sparkleDelta(_prize.sparkleDelta),
      sparkleTime(_prize.sparkleTime)
{
    flareEffect = copyOf(_prize.flareEffect);
    sparkleEffect = copyOf(_prize.sparkleEffect);
}

cCrystalPrize::~cCrystalPrize() noexcept(false) {}

cPyroEffect* cCrystalPrize::adopt(cPyroEffect* _effect)
{
    // A null effect passes straight through, so a prize made without an effects manager simply has
    // no flare or sparkle.
    if (_effect) {
        _effect->setParent(this);
        _effect->setRenderType(getRenderType());
    }
    return _effect;
}

cPyroEffect* cCrystalPrize::copyOf(const cPyroEffect* _effect)
{
    if (!_effect)
        return nullptr;
    cPyroEffect* copy = new cPyroEffect(*_effect);
    copy->setParent(this);
    // Enabled but hidden: the copy stays unseen until its countdown first restarts it.
    copy->enable();
    copy->hide();
    return copy;
}

cCrystalPrize* cCrystalPrize::clone()
{
    ENGINE_TRY
        return new cCrystalPrize(*this);
    ENGINE_CATCH("cPrize* cCrystalPrize::clone()")
}

void cCrystalPrize::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPrize::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"CrystalFlySpeed"], flySpeed);
        flareTime = fromString(xml[L"FlareEffectDelta"], flareDelta);
        sparkleTime = fromString(xml[L"SparkleEffectDelta"], sparkleDelta);
    ENGINE_CATCH("void cCrystalPrize::loadXML( iXML * xml_doc )")
}

void cCrystalPrize::restart(cPyroEffect* _effect, Float& _time, Float _delta, Float _dt)
{
    // The countdown may sink below 0 while the piece rolls. It is then set to the full interval,
    // not increased by it, so lateness is not carried over: with an interval of 2, a restart that
    // comes 0.5 late is still followed by a wait of 2. An interval of 0 restarts the effect in
    // each frame in which the piece shows frame 0.
    _time -= _dt;
    // A piece that rolls shows another frame; the overdue restart waits for frame 0.
    if (_time > 0.0f || getAnimFrame() != 0 || !_effect)
        return;
    _time = _delta;
    if (_effect->getParticleEffect())
        _effect->clearParticles();
    _effect->show();
    _effect->start(false, 0.0f, nullptr, nullptr);
}

void cCrystalPrize::process()
{
    ENGINE_TRY
        cPrize::process();
        const Float dt = frameDelta();
        restart(flareEffect, flareTime, flareDelta, dt);
        restart(sparkleEffect, sparkleTime, sparkleDelta, dt);
    ENGINE_CATCH("void cCrystalPrize::process()")
}

void cCrystalPrize::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        cPrize::setPosition(_position);
        // Reads the position back after the base call, so the effects follow what the prize really
        // holds.
        if (flareEffect)
            flareEffect->setPosition(getPosition());
        if (sparkleEffect)
            sparkleEffect->setPosition(getPosition());
    ENGINE_CATCH("void cCrystalPrize::setPosition( const Vector2& v )")
}

void cCrystalPrize::setDeep(const Float& _deep)
{
    ENGINE_TRY
        cPrize::setDeep(_deep);
        // Fixed steps keep the two effects on depths of their own: a prize at 10 puts the flare at
        // 12 and the sparkle at 13.
        if (flareEffect)
            flareEffect->setDeep(getDeep() + 2.0f);
        if (sparkleEffect)
            sparkleEffect->setDeep(getDeep() + 3.0f);
    ENGINE_CATCH("void cCrystalPrize::setDeep( const Float& v )")
}

void cCrystalPrize::destroy()
{
    ENGINE_TRY
        cProgressBar* bar = levelProgressBar();
        // Only a socket that no crystal is on its way to yet takes one.
        if (!bar || bar->getCrystalsToTake() == 0)
            return;
        cMoveZoomEffect* flight = nullptr;
        if (cEffectsManager::exists())
            flight = cEffectsManager::getInstance()->createEffect<cMoveZoomEffect>("FlyCrystal");
        // The place is asked for before the count drops, since the count may decide which socket
        // is next. Reserving now and not on arrival keeps two crystals destroyed together from
        // claiming the last socket: the first lowers 1 to 0, the second returns above.
        const Vector2 target = bar->getPositionOfNextCrystal();
        bar->decCrystalsToTake();
        if (!flight) {
            // Without a flight no callback will come, so the crystal is counted here; its reserved
            // socket would otherwise wait for nothing.
            takeCrystal();
            return;
        }
        flight->show();
        flight->enable();
        flight->setPosition(getPosition());
        // The callback is static and is handed the flight, not the prize, so the prize may be gone
        // by the time it runs.
        flight->startEffect(target, &cCrystalPrize::OnCristalCame);
    ENGINE_CATCH("void cCrystalPrize::destroy()")
}

void cCrystalPrize::OnCristalCame(cDynamicControl<cPicture>* _self)
{
    // The socket was already reserved when the flight began, so the count of crystals to take is
    // left alone here.
    ENGINE_TRY
        discard(_self);
        takeCrystal();
    ENGINE_CATCH("void cCrystalPrize::OnCristalCame( cDynamicControl<cPicture>* _self )")
}
