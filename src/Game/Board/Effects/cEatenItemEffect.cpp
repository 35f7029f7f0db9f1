/*
 * Animates a picture through a task that calls back into it. The target and the move vector must
 * be set before startEffect, which copies the target's look, settles the duration, angle and scale
 * step, and installs the task. taskEffectProc then computes angle and position from the stored
 * start values and the elapsed share of the time, and its true result marks the end, where
 * taskEffectEnd leads to finishEffect.
 */
#include "Game/Board/Effects/cEatenItemEffect.h"

#include "engine/Ui/cScavenger.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

cEatenItemEffect::cEatenItemEffect(cView* _parent) : cPicture(_parent) {}

cEatenItemEffect::cEatenItemEffect(const cEatenItemEffect& _effect)
    : cPicture(_effect),
      cPersonage(_effect),
      target(_effect.target),
      timeElapsed(_effect.timeElapsed),
      rotateAngle(_effect.rotateAngle),
      rotateSpeed(_effect.rotateSpeed),
      effectTime(_effect.effectTime),
      moveSpeed(_effect.moveSpeed),
      moveVector(_effect.moveVector),
      startPosition(_effect.startPosition),
      startAngle(_effect.startAngle),
      finalScale(_effect.finalScale),
      scaleStep(_effect.scaleStep)
{
}

cEatenItemEffect::~cEatenItemEffect() noexcept
{
    // Dropped without its end procedure.
    delete task;
    // The pointer is inherited and the base destructors run after this one, so it must not be left
    // dangling.
    task = nullptr;
}

void cEatenItemEffect::process()
{
    ENGINE_TRY
        cPicture::process();
        cPersonage::process();
    ENGINE_CATCH("void cEatenItemEffect::process()")
}

void cEatenItemEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"RotateAngle"], rotateAngle);
        fromString(xml[L"RotateSpeed"], rotateSpeed);
        fromString(xml[L"MoveSpeed"], moveSpeed);
        fromString(xml[L"EffectTime"], effectTime);
        fromString(xml[L"FinalScale"], finalScale);
    ENGINE_CATCH("void cEatenItemEffect::loadXML( iXML * xml_doc )")
}

void cEatenItemEffect::setTarget(cControl* _target) { target = _target; }

void cEatenItemEffect::setMoveVector(const Vector2& _vector) { moveVector = _vector; }

void cEatenItemEffect::startEffect()
{
    ENGINE_TRY
        if (!target) {
            discard(this);
            return;
        }
        copyAppearance(target);
        timeElapsed = 0.0f;
        // A positive speed overrides the loaded time, and likewise the loaded angle below, which
        // needs the time settled first. A vector of length 50 at speed 100 takes 0.5 s, and a
        // rotate speed of 360 then turns the picture by 180.
        if (moveSpeed > 0.0f)
            effectTime = moveVector.length() / moveSpeed;
        if (rotateSpeed > 0.0f)
            rotateAngle = rotateSpeed * effectTime;
        // The default 0.7 gives a step of -0.3; a final scale of 1 or more leaves the step as it
        // was.
        if (finalScale < 1.0f)
            scaleStep = finalScale - 1.0f;
        startAngle = getAngle();
        startPosition = getPosition();
        show();
        enable();
        setTask(new cTask(nullptr, &cEatenItemEffect::taskEffectProc, &cEatenItemEffect::taskEffectEnd, this));
    ENGINE_CATCH("void cEatenItemEffect::startEffect()")
}

Bool cEatenItemEffect::taskEffectProc(void* _data)
{
    ENGINE_TRY
        cEatenItemEffect* self = static_cast<cEatenItemEffect*>(_data);
        self->timeElapsed += frameDelta();
        // A zero duration counts as complete at once, which avoids the division and ends the run
        // on its first step. The clamp makes the last step land exactly on the end position and
        // angle.
        const Float t =
            self->effectTime > 0.0f ? std::clamp(self->timeElapsed / self->effectTime, 0.0f, 1.0f) : 1.0f;
        self->setAngle(self->startAngle + t * self->rotateAngle);
        self->setPosition(self->startPosition + self->moveVector * t);
        // Two frames at t = 0.5 and t = 1 leave 0.85 x 0.7 = 0.595 of the first size, so the
        // result depends on the frame count.
        self->setSize(self->getSize() * (1.0f + self->scaleStep * t));
        return self->timeElapsed >= self->effectTime;
    ENGINE_CATCH("Bool cEatenItemEffect::taskEffectProc( void* _data )")
}

void cEatenItemEffect::taskEffectEnd(void* _data)
{
    ENGINE_TRY
        static_cast<cEatenItemEffect*>(_data)->finishEffect();
    ENGINE_CATCH("void cEatenItemEffect::taskEffectEnd( void* _data )")
}

void cEatenItemEffect::finishEffect()
{
    ENGINE_TRY
        discard(this);
    ENGINE_CATCH("void cEatenItemEffect::finishEffect()")
}
