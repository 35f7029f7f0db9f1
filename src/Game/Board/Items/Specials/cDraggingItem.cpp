/*
 * Lets the player swap a piece by dragging it. A press goes through clicked to takePress, which
 * selects the piece, notes the cursor position and sets dragging; a press the piece cannot take
 * yet waits in keptPress, one slot shared by the pieces, and process retries it on each call.
 * While dragging is set, process measures the pull from the press point, and past the threshold it
 * ends the drag and either swaps with the neighbour found by findTarget or sends the piece back.
 * Releasing earlier ends the drag with no swap.
 */
#include "Game/Board/Items/Specials/cDraggingItem.h"

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/cBoard.h"

#include "engine/util/ErrorCallStack.h"

#include <cmath>

using namespace Engine;

namespace {

// In radians, 45 degrees to either side of a neighbour's direction. The float is a shade above pi
// / 4, so an exact diagonal still passes the test in findTarget.
constexpr Float kQuarterTurn = 0.7853982f;
constexpr Float kHalfTurn = 3.1415927f;

Float dragRatio()
{
    const cBalance* balance = cBalance::exists() ? cBalance::getInstance() : nullptr;
    const Float ratio = balance ? balance->defaultItem.interchangeDistantion : sItemDefaults().interchangeDistantion;
    // Zero, a negative ratio or NaN falls back to 0.3, so the threshold cannot collapse to nothing
    // through the balance data.
    return ratio > 0.0f ? ratio : 0.3f;
}

// The board's delta is read while the board loads its prototypes, so the
// board under construction is asked through its parent link first.
Vector2 baseDelta(cView* _parent)
{
    if (cBoard* board = dynamic_cast<cBoard*>(_parent))
        return board->getBaseDelta();
    if (cBoard::exists())
        return cBoard::getInstance()->getBaseDelta();
    return cDraggingItem::tableDelta;
}

// In double, so that an exact diagonal lies exactly on the quarter turn and
// goes to the first of its two directions.
double angleBetween(const Vector2& _a, const Vector2& _b)
{
    const double ax = _a.x, ay = _a.y, bx = _b.x, by = _b.y;
    const double cosine = (ax * bx + ay * by) / (std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by));
    // Rounding can push the cosine just outside -1 to 1, where acos has no result, hence the two
    // clamps. A zero vector gives NaN, which passes both and then fails the range test in
    // findTarget, so that neighbour is skipped.
    if (cosine <= -1.0)
        return kHalfTurn;
    if (cosine >= 1.0)
        return 0.0;
    return std::acos(cosine);
}

} // namespace

cDraggingItem::cDraggingItem(cView* _parent) : cRollingItem(_parent)
{
    ENGINE_TRY
        const Vector2 delta = baseDelta(_parent);
        // For a delta of (60, 80) and a ratio of 0.3: length 100, half of it 50, distance 15,
        // stored as 225. Keeping the square lets process compare with lengthSq and take no root.
        const Float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y) * 0.5f * dragRatio();
        dragThresholdSquared = distance * distance;
    ENGINE_CATCH("cDraggingItem::cDraggingItem( cView* _parent )")
}

cDraggingItem::cDraggingItem(const cDraggingItem& _item)
    : cRollingItem(_item), dragThresholdSquared(_item.dragThresholdSquared)
{
}

cDraggingItem::~cDraggingItem() noexcept = default;

cDraggingItem* cDraggingItem::clone()
{
    ENGINE_TRY
        return new cDraggingItem(*this);
    ENGINE_CATCH("cDraggingItem* cDraggingItem::clone()")
}

void cDraggingItem::clicked()
{
    ENGINE_TRY
        cRollingItem::clicked();
        // A newer press takes the place of any kept one.
        keptPress = nullptr;
        if (takesPress())
            takePress(true);
        else if (isValid() && !isLocked() && !dragging)
            keptPress = this;
    ENGINE_CATCH("void cDraggingItem::clicked()")
}

Bool cDraggingItem::takesPress() const
{
    return isValid() && isIdle() && isRestored() && getInterchanged() == 0 && !isLocked();
}

void cDraggingItem::takePress(Bool _held)
{
    ENGINE_TRY
        hideHelp();
        lastFreedItem = nullptr;
        select();
        // Released already (a press kept while the piece settled): a click, no drag.
        if (!_held)
            return;
        if (!isIdle()) {
            // The press swapped this piece with the selected one. The button's own
            // release: a piece's `unclicked` may set off what it carries.
            cButtonPrototype::unclicked();
            return;
        }
        // Read when the press is taken, not when the button went down, so a kept press measures
        // its pull from where the cursor is once the piece is free.
        pressPosition = cursorPos();
        setDeep(100.0f);
        setRollByFrames(true);
        target = nullptr;
        dragVector = Vector2();
        if (getAnimFrame() != 0) {
            makeHorizontal();
            setAnimFrame(0);
        }
        stirBoard();
        dragging = true;
    ENGINE_CATCH("void cDraggingItem::takePress()")
}

void cDraggingItem::settleKeptPress()
{
    ENGINE_TRY
        if (!keepsPress())
            return;
        if (!isValid() || isLocked() || isLeaving()) {
            keptPress = nullptr;
            return;
        }
        if (!takesPress())
            return;
        // Emptied before the press is taken, so it is taken once and keepsPress no longer holds
        // the piece back from being still.
        keptPress = nullptr;
        takePress(pressLatch);
    ENGINE_CATCH("void cDraggingItem::settleKeptPress()")
}

void cDraggingItem::process()
{
    ENGINE_TRY
        cRollingItem::process();
        settleKeptPress();
        if (!dragging)
            return;
        dragVector = cursorPos() - pressPosition;
        if (!(dragVector.lengthSq() > dragThresholdSquared))
            return;

        target = findTarget();
        // Cleared before the swap or the move back, because isIdle answers false for as long as
        // dragging is set.
        dragging = false;
        if (isSelected())
            deselect();
        // The button's version is called directly: a virtual call would reach a derived unclicked,
        // which in cExtinguisherItem can set the piece off.
        cButtonPrototype::unclicked();
        setRollByFrames(false);

        if (target) {
            cItem* other = dynamic_cast<cItem*>(target->getItem());
            target = nullptr;
            // A neighbour that is falling, matching or held keeps its place.
            if (other && other->isIdle())
                interchange(*other);
            return;
        }
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("ItemCantMove");
        move();
    ENGINE_CATCH("void cDraggingItem::process()")
}

Float cDraggingItem::restFor() const
{
    return restsAs(typeid(cDraggingItem)) ? draggingRest() : 0.0f;
}

// Returns null when the piece has no cell or the pull points at no existing neighbour, as when
// dragging off the board's edge; process then plays the refusal sound. On a tie between two
// neighbours the lower direction number wins.
cCell* cDraggingItem::findTarget()
{
    cCell* own = getCell();
    if (!own)
        return nullptr;
    for (UInt d = 0; d < 4; ++d) {
        cCell* next = own->getNeighborCell(eCellDirection(d));
        if (!next)
            continue;
        neighbourVector = cellPosition(next) - getPosition();
        const double angle = angleBetween(dragVector, neighbourVector);
        if (-kQuarterTurn <= angle && angle <= kQuarterTurn)
            return next;
    }
    return nullptr;
}

void cDraggingItem::unclicked()
{
    ENGINE_TRY
        cButtonPrototype::unclicked();
        if (dragging) {
            setRollByFrames(false);
            dragging = false;
        }
    ENGINE_CATCH("void cDraggingItem::unclicked()")
}

void cDraggingItem::afterMoved()
{
    ENGINE_TRY
        cRollingItem::afterMoved();
        setDeep(45.0f);
    ENGINE_CATCH("void cDraggingItem::afterMoved()")
}

void cDraggingItem::deselect()
{
    ENGINE_TRY
        cRollingItem::deselect();
    ENGINE_CATCH("void cDraggingItem::deselect()")
}

void cDraggingItem::release()
{
    ENGINE_TRY
        dragging = false;
        // The slot is shared, so it is emptied only when it holds this piece; otherwise another
        // piece's waiting press would be lost.
        if (keepsPress())
            keptPress = nullptr;
        cRollingItem::release();
    ENGINE_CATCH("void cDraggingItem::release()")
}

void cDraggingItem::forceFree()
{
    ENGINE_TRY
        dragging = false;
        if (keepsPress())
            keptPress = nullptr;
        cRollingItem::forceFree();
    ENGINE_CATCH("void cDraggingItem::forceFree()")
}

Bool cDraggingItem::isIdle() const { return cRollingItem::isIdle() && !dragging; }

Bool cDraggingItem::isStill() const { return cRollingItem::isStill() && !dragging && !keepsPress(); }

const Bool& cDraggingItem::isDragging() const { return dragging; }

Engine::Bool cDraggingItem::sendMoveMatch()
{
    ENGINE_TRY
        iItemHost* host = iItemHost::current;
        if (!host)
            return false;
        // The move is counted before the match is made, so it stays spent even if createMatch
        // returns null. With no host, nothing is counted.
        host->decStep();
        cBasicMatch* match = createMatch();
        if (!match)
            return false;
        match->addNode(this);
        match->setFirstNodeFixed(true);
        host->addMatch(match);
        return true;
    ENGINE_CATCH("Bool cDraggingItem::sendMoveMatch()")
}
