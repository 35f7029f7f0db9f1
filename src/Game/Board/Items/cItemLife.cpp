// What keeps a resting piece alive: its eyes open after a random wait and close
// again, open while the pointer hovers over it; it can be shaken out of its
// place and back, leap, and light up under a touch highlight. Selection and the
// hover and click reactions live here too, since they drive the eyes.

#include "Game/Board/Items/cItem.h"

#include "Common/cResizeSinusTask.h"
#include "Effects/cComboHighlightEffect.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/Prizes/cPrize.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/cHelpCloud.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"

#include <cmath>
#include <limits>

using namespace Engine;

// Sets both flags alike, which marks the eyes as settled. They differ only while an opening or
// closing is under way. No frame is changed and no task starts here.
void cItem::setEyesState(const Bool& _open)
{
    eyesState = _open;
    eyesTarget = _open;
}

const Bool& cItem::getEyesTarget() const { return eyesTarget; }
const Bool& cItem::getEyesState() const { return eyesState; }

// A positive delay is used as given; zero or less draws a random one between eyesOpenDelay.x and
// eyesOpenDelay.y. This only arms the timer.
void cItem::delayOpenEyes(const Float& _delay)
{
    // eyesTime is also the animation clock in taskEyesProc, so arming a wait rewinds it.
    eyesTime = 0.0f;
    eyesDelay = _delay > 0.0f ? _delay : randomRange(eyesOpenDelay.x, eyesOpenDelay.y, 0.0f);
    eyesTimerOpens = true;
}

void cItem::delayCloseEyes(const Float& _delay)
{
    eyesTime = 0.0f;
    eyesDelay = _delay > 0.0f ? _delay : randomRange(eyesCloseDelay.x, eyesCloseDelay.y, 0.0f);
    eyesTimerOpens = false;
}

void cItem::startEyesTask() { setTask(new cTask(nullptr, &cItem::taskEyesProc, &cItem::taskEyesEnd, this)); }

void cItem::openEyes()
{
    ENGINE_TRY
        if (eyesTarget || !isIdle())
            return;
        // From rest the face starts at its closed frame; a closing turns back where it is.
        if (!eyesState) {
            makeFace();
            setAnimFrame(0);
            eyesTime = 0.0f;
        }
        // The state has to differ from the target, or taskEyesProc would finish on its first step.
        // When a closing is turned back, eyesState is still true at this point.
        eyesState = false;
        eyesTarget = true;
        startEyesTask();
    ENGINE_CATCH("void cItem::openEyes()")
}

void cItem::closeEyes()
{
    ENGINE_TRY
        if (!eyesTarget || !isIdle())
            return;
        if (eyesState) {
            makeFace();
            // The last frame shows the eyes fully open: index 7 of 8 frames. With no frames the
            // index stays 0 rather than -1.
            setAnimFrame(getFramesCount() > 0 ? getFramesCount() - 1 : 0);
            // A closing runs the same clock backwards, from the full time down to zero.
            eyesTime = eyesAnimationTime;
        }
        eyesState = true;
        eyesTarget = false;
        startEyesTask();
    ENGINE_CATCH("void cItem::closeEyes()")
}

// Moves eyesTime up for opening and down for closing, and shows the matching part of the
// animation. With an eyesAnimationTime of 0.4, a clock at 0.1 gives position 0.25. Reaching either
// end returns true, and taskEyesEnd then sets the exact final pose.
Bool cItem::taskEyesProc(void* _data)
{
    cItem* item = static_cast<cItem*>(_data);
    if (item->eyesTarget == item->eyesState)
        return true;
    const Float dt = frameDelta();
    item->eyesTime += item->eyesTarget ? dt : -dt;
    if (item->eyesTime > 0.0f && item->eyesTime < item->eyesAnimationTime) {
        item->setAnimPos(item->eyesTime / item->eyesAnimationTime);
        return false;
    }
    return true;
}

void cItem::taskEyesEnd(void* _data)
{
    cItem* item = static_cast<cItem*>(_data);
    item->setAnimPos(item->eyesTarget ? 1.0f : 0.0f);
    // The state must be settled before afterEyes, which may call openEyes at once and so start the
    // next animation.
    item->eyesState = item->eyesTarget;
    item->afterEyes(item->eyesState);
}

// Catches up with a pointer that came or went during the animation. Eyes opened by a hover that
// has since ended get a closing wait; eyes that closed under the pointer open again.
void cItem::afterEyes(const Bool& _opened)
{
    ENGINE_TRY
        if (_opened && getState() != BS_HOVER && eyesByHover) {
            eyesByHover = false;
            delayCloseEyes(0.0f);
        } else if (!_opened && getState() == BS_HOVER) {
            openEyes();
        }
    ENGINE_CATCH("void cItem::afterEyes( const Bool& _opened )")
}

// Only the first call needs an idle piece and records shakeOrigin. A call during a shake replaces
// the offset and restarts the timing but keeps the origin, because the current position may be
// displaced by the swing.
void cItem::shake(const Vector2& _offset, const Float& _time, const Float& _delay)
{
    ENGINE_TRY
        if (!shaking) {
            if (!isIdle())
                return;
            stirBoard();
            openEyes();
            shakeOrigin = getPosition();
            shaking = true;
        }
        shakeOffset = _offset;
        shakeDuration = _time;
        shakeDelay = _delay;
        shakeTime = 0.0f;
    ENGINE_CATCH("void cItem::shake( const Vector2& _offset, const Float& _time, const Float& _delay )")
}

void cItem::shakeProc(const Float& _dt)
{
    ENGINE_TRY
        shakeTime += _dt;
        const Float end = shakeDelay + shakeDuration;
        // A shake of no length has nothing to show.
        if (shakeDuration <= 0.0f && shakeTime >= shakeDelay) {
            shakeEnd();
            return;
        }
        if (shakeTime >= shakeDelay && shakeTime <= end) {
            // Half a sine wave carries the piece out and back. With a delay of 0.1 and a duration
            // of 0.4, the offset is full at 0.3 and zero again at 0.5. Counting from shakeOrigin
            // keeps steps from adding up.
            const Float p = std::sin(3.1415927f * (shakeTime - shakeDelay) / shakeDuration);
            setPosition(shakeOrigin + shakeOffset * p);
        } else if (shakeTime > end) {
            shakeEnd();
        }
    ENGINE_CATCH("void cItem::shakeProc( const Float& _dt )")
}

void cItem::shakeEnd()
{
    ENGINE_TRY
        cCell* own = getCell();
        // The cell decides the resting place; the remembered origin serves only a piece without a
        // cell.
        setPositionBase(own ? cellPosition(own) : shakeOrigin);
        // Cleared before afterInertionMove, since canFall refuses a shaking piece and the fall
        // would not start.
        shaking = false;
        afterInertionMove();
    ENGINE_CATCH("void cItem::shakeEnd()")
}

void cItem::leap()
{
    ENGINE_TRY
        leapPrize();
        if (leapTask && !isAnimated()) {
            // leapTask is a template: each leap runs its own copy aimed at this piece. A piece
            // already animated skips the leap, though its prize has leapt by then.
            cResizeSinusTask* copy = new cResizeSinusTask(*leapTask);
            copy->setTarget(this);
            startAnimation(copy);
        }
    ENGINE_CATCH("void cItem::leap()")
}

void cItem::leapPrize()
{
    if (prizeView)
        prizeView->leap();
}

// The effect is created at the first switch-on and then kept, so later calls just show or hide it.
// If creation yields nothing, the next switch-on tries again. Colour 3 asks for "TouchItem3".
void cItem::highlight(const Bool& _on)
{
    ENGINE_TRY
        if (_on && !touchEffect && cEffectsManager::exists()) {
            const String name = "TouchItem" + toString(Int(cBasicItem::getColor()));
            touchEffect = cEffectsManager::getInstance()->createEffect<cComboHighlightEffect>(name);
            if (touchEffect) {
                touchEffect->setParent(this);
                touchEffect->setPosition(getPosition());
                touchEffect->enable();
            }
        }
        if (!touchEffect)
            return;
        if (_on)
            touchEffect->show();
        else
            touchEffect->hide();
    ENGINE_CATCH("void cItem::highlight( const Bool& _on )")
}

void cItem::select()
{
    ENGINE_TRY
        if (selected)
            return;
        if (iItemHost::current && !iItemHost::current->takesInput())
            return;
        if (!eyesState)
            openEyes();
        // Set before the host is told, so a repeated select() during that call returns early.
        selected = true;
        if (iItemHost::current)
            iItemHost::current->select(*this);
    ENGINE_CATCH("void cItem::select()")
}

// Unlike select(), this does not ask whether the host takes input, so forceFree can drop a
// selection at any time.
void cItem::deselect()
{
    ENGINE_TRY
        if (!selected)
            return;
        if (eyesState)
            closeEyes();
        selected = false;
        if (iItemHost::current)
            iItemHost::current->deselect(this);
    ENGINE_CATCH("void cItem::deselect()")
}

void cItem::clicked()
{
    ENGINE_TRY
        cButtonPrototype::clicked();
    ENGINE_CATCH("void cItem::clicked()")
}

Bool cItem::underTip()
{
    const cTutorials* tutorials = cTutorials::getInstance();
    return tutorials && tutorials->tipCovers(cursorPos());
}

void cItem::hovered()
{
    ENGINE_TRY
        // A piece under a tip's panel or button takes no pointer, so the press
        // that closes the tip does not select it as well.
        if (underTip())
            return;
        // One pointer hovers one piece, so that one cloud at most counts down.
        cItem* hovering = pointerPiece.get();
        if (hovering && hovering != this && hovering->getState() == BS_HOVER && hovering->isVisible()
            && hovering->pointInRect(cursorPos()))
            return;
        cButtonPrototype::hovered();
        if (getState() == BS_HOVER)
            pointerPiece = this;
        // The state is read after the base call, which may have left the piece out of BS_HOVER;
        // then the eyes do not count as opened by hover.
        eyesByHover = getState() == BS_HOVER;
        if (!eyesState && !eyesTarget)
            openEyes();
        if (helpCloud)
            helpCloud->wait();
    ENGINE_CATCH("void cItem::hovered()")
}

// Arms a closing wait only for fully open, unselected eyes that a hover opened. If they are still
// opening, afterEyes arms it when they finish.
void cItem::unhovered()
{
    ENGINE_TRY
        if (eyesState && eyesTarget && !selected && eyesByHover)
            delayCloseEyes(0.0f);
        hideHelp();
        cButtonPrototype::unhovered();
        // Another piece may have taken over pointerPiece already, so only its current holder
        // clears it.
        if (pointerPiece.holds(this) && getState() != BS_HOVER)
            pointerPiece = nullptr;
    ENGINE_CATCH("void cItem::unhovered()")
}
