/*
 * Steps a picture's alpha toward a target and signals the end. fade sets a signed rate and process
 * adds it each frame; a rate of 0 means the value is due at the target, and the next process call
 * closes the fade there. Until the first fade, process does only the base picture's work.
 */
#include "Effects/cFadeEffect.h"

#include "engine/util/ErrorCallStack.h"

#include <algorithm>

using namespace Engine;

cFadeEffect::cFadeEffect(Float _alpha) : cPicture(nullptr)
{
    ENGINE_TRY
        if (_alpha <= 0.0f) {
            value = 0.0f;
            hide();
            disable();
        } else {
            value = std::min(_alpha, 1.0f);
            show();
            enable();
        }
        setAlpha(value);
    ENGINE_CATCH("cFadeEffect::cFadeEffect( Float _alpha )")
}

void cFadeEffect::fade(const sParams& _params)
{
    ENGINE_TRY
        finished = false;
        // Time counts for a full unit: with time 2 the rate is 0.5, so going from 0.25 to 0.75
        // takes one second.
        rate = _params.time > 0.0f ? 1.0f / _params.time : 0.0f;
        target = std::clamp(_params.alpha, 0.0f, 1.0f);
        callback = _params.callback;
        data = _params.data;
        if (value > target)
            rate = -rate;
        else if (value == target)
            rate = 0.0f;
        show();
        enable();
    ENGINE_CATCH("void cFadeEffect::fade( sParams& _params )")
}

void cFadeEffect::process()
{
    ENGINE_TRY
        cPicture::process();
        if (finished)
            return;
        if (rate == 0.0f) {
            value = target;
            finished = true;
            // Cleared before the call, so a fade the callback starts keeps its own.
            fCallback ending = callback;
            callback = nullptr;
            if (ending)
                ending(data);
            // The callback may have called fade, which clears finished; hiding now would undo that
            // fade's show and enable.
            if (finished && value <= 0.0f) {
                hide();
                disable();
            }
            setAlpha(value);
            return;
        }
        value += frameDelta() * rate;
        // An overshoot is cut to the target; the zero rate leaves the callback to the next call.
        if ((rate < 0.0f && value <= target) || (rate > 0.0f && value >= target)) {
            value = target;
            rate = 0.0f;
        }
        setAlpha(value);
    ENGINE_CATCH("void cFadeEffect::process()")
}
