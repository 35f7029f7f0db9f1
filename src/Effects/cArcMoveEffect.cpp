/*
 * Flies a copied control along an arc and removes it afterwards. The constructor fixes the start
 * point and the duration and registers the effect for processing; process then waits out the
 * delay, advances the flight, calls arrive once and finally discards the effect, at once or after
 * the trail has lingered.
 */
#include "Effects/cArcMoveEffect.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"

#include <cmath>

using namespace Engine;

cArcMoveEffect::cArcMoveEffect(const sParams& _params, cView* _parent) : cControl(*_params.prototype), params(_params)
{
    ENGINE_TRY
        setParent(_parent);
        if (params.trail) {
            trail = new cPyroEffect(*params.trail);
            trail->setPosition(getPosition() + trail->getPosition());
            trail->setParent(this);
            trail->start(false, 0, nullptr, nullptr);
            trail->show();
            lingerTime = params.linger;
            // Starting the counter at its limit keeps the linger branch idle until arrive sets it
            // to 0.
            lingerCounter = params.linger;
        }
        elapsed = 0;
        startPoint = getPosition();
        // A flight of no length, or one that cannot advance, arrives at once.
        const Float distance = (params.end - startPoint).length();
        // A distance of 400 at speed 200 gives 2 seconds.
        duration = params.speed > 0 ? distance / params.speed : 0;
        UI::addToProcess(this);
        cControl::showed();
    ENGINE_CATCH("cArcMoveEffect::cArcMoveEffect( sParams& _params, cView* _parent )")
}

void cArcMoveEffect::process()
{
    ENGINE_TRY
        const Float dt = frameDelta();
        // The frame that uses up the delay also returns, so the flight begins one frame later and
        // any excess is dropped.
        if (params.delay > 0) {
            params.delay -= dt;
            return;
        }
        if (duration > elapsed)
            elapsed += dt;
        // Arrival also when the steps add up to the duration exactly.
        if (!arrived && elapsed >= duration)
            arrive();
        else if (duration > elapsed)
            placeAlong(elapsed / duration);
        cControl::process();
        if (elapsed < duration)
            return;
        if (!trail) {
            disable();
            discard(this);
        } else if (lingerTime > lingerCounter) {
            lingerCounter += dt;
            if (lingerCounter >= lingerTime) {
                disable();
                discard(this);
            }
        }
    ENGINE_CATCH("void cArcMoveEffect::process()")
}

void cArcMoveEffect::arrive()
{
    // Set before the callback, together with the end position, so the callback finds the effect
    // already arrived and in place.
    arrived = true;
    elapsed = duration;
    lingerCounter = 0;
    setPosition(params.end);
    if (params.depth != 0)
        setDeep(params.depth);
    if (params.callback)
        params.callback(this, params.data);
    if (params.animate)
        addAnimPos(params.animationSpeed * frameDelta());
}

void cArcMoveEffect::placeAlong(Float _t)
{
    // The sine is 0 at both ends and 1 halfway: from (0, 0) to (100, 0) with arc (0, 50), _t 0.5
    // gives (50, 50).
    const Float s = std::sin(_t * 3.1415927f);
    setPosition(startPoint + (params.end - startPoint) * _t + params.arc * s);
    if (params.depth != 0)
        setDeep(params.depth);
    if (params.animate)
        addAnimPos(params.animationSpeed * frameDelta());
}
