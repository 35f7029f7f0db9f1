/*
 * Gives a rolling piece the behaviour of a breakable blocker by overriding its reactions to
 * clicks, landing, eye changes and destruction. Both eye calls end in the same still face, and
 * breaking it adds score and plays a sound.
 */
#include "Game/Board/Items/cInformalItem.h"

#include "Game/Board/Items/UnblockScore.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cInformalItem::cInformalItem(cView* _parent) : cRollingItem(_parent) {}

cInformalItem::cInformalItem(const cInformalItem& _item) : cRollingItem(_item) {}

cInformalItem::~cInformalItem() noexcept {}

Float cInformalItem::restFor() const
{
    return restsAs(typeid(cInformalItem)) ? rollingRest() : 0.0f;
}

void cInformalItem::clicked()
{
    ENGINE_TRY
        cItem::clicked();
        UnblockScore::playSound("BreakInformal");
    ENGINE_CATCH("void cInformalItem::clicked()")
}

void cInformalItem::afterMoved()
{
    // Goes straight to the step that follows the inertia move, with no roll in between.
    ENGINE_TRY
        afterInertionMove();
    ENGINE_CATCH("void cInformalItem::afterMoved()")
}

void cInformalItem::openEyes()
{
    // The face is reset to frame 0 only at rest; a piece that is busy or can still fall keeps its
    // current frame.
    ENGINE_TRY
        if (isIdle() && !canFall()) {
            makeFace();
            setAnimFrame(0);
        }
    ENGINE_CATCH("void cInformalItem::openEyes()")
}

void cInformalItem::closeEyes()
{
    // Closing does the same as opening, so no closed-eye frame is ever chosen here.
    ENGINE_TRY
        openEyes();
    ENGINE_CATCH("void cInformalItem::closeEyes()")
}

cInformalItem* cInformalItem::clone()
{
    ENGINE_TRY
        return new cInformalItem(*this);
    ENGINE_CATCH("cInformalItem* cInformalItem::clone()")
}

void cInformalItem::destroy()
{
    ENGINE_TRY
        // The piece's own destroy first, so the break text shows where it stood.
        cItem::destroy();
        UnblockScore::add(*this, 1);
        UnblockScore::playSound("BreakInformal");
    ENGINE_CATCH("void cInformalItem::destroy()")
}
