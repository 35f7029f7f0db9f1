// The player's move as the board item does it: the swap with a neighbour, its
// trial for matches, the wait and the swap back when nothing matched, the end
// of all interaction when the level is over, the item's hit test, and the gates
// the item puts on the run search.

#include "Game/Board/Items/cItem.h"

#include "Common/cGameSounds.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Matches/cBasicMatch.h"

#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"

#include <cmath>

using namespace Engine;

namespace {

// Hands the match to the matcher; without one nobody would own it.
void handOver(cBasicMatch* _match)
{
    if (iItemHost::current)
        iItemHost::current->addMatch(_match);
    else
        _match->realise();
}

} // namespace

// With the two pieces standing swapped: the matches on either side go to the
// matcher (the one of the combo colour first when both formed), and a move is
// counted when anything matched.
Bool cItem::queueSwapMatches(cItem& _partner)
{
    // Without a host the combo colour falls back to COLOR_ANY and no step is counted.
    iItemHost* host = iItemHost::current;
    const eItemColor combo = host ? host->getComboColor() : COLOR_ANY;
    cBasicMatch* mine = createMatch();
    cBasicMatch* theirs = _partner.createMatch();
    // Both sides are checked into their own variables, so a match on this side does not skip the
    // partner's search.
    const Bool formedMine = checkMatch(mine);
    const Bool formedTheirs = _partner.checkMatch(theirs);
    if (formedMine && formedTheirs) {
        mine->analyze();
        theirs->analyze();
        // The combo colour decides only which match gets its first node fixed: this piece's if it
        // has the colour, else the partner's if that has it, else this piece's. The hand-over
        // order is the same in each case.
        cBasicMatch* fixed = mine->hasColor(combo) ? mine : theirs->hasColor(combo) ? theirs : mine;
        fixed->setFirstNodeFixed(true);
        handOver(mine);
        handOver(theirs);
    } else if (formedMine) {
        mine->setFirstNodeFixed(true);
        handOver(mine);
        theirs->realise();
    } else if (formedTheirs) {
        theirs->setFirstNodeFixed(true);
        // A graph that formed nothing is never handed over, so it has to be realised here.
        mine->realise();
        handOver(theirs);
    } else {
        mine->realise();
        theirs->realise();
    }
    const Bool formed = formedMine || formedTheirs;
    if (formed && host)
        host->decStep();
    return formed;
}

// Tries the swap on the board first, then starts the visible one. True means the swap has begun,
// not that anything matched; a swap without a match is sent back later, through onInterchanged.
Bool cItem::interchange(cItem& _partner)
{
    ENGINE_TRY
        cCell* partnerCell = _partner.getCell();
        if (!canMove(partnerCell))
            return false;
        if (!isInterchangeable() || !_partner.isInterchangeable()) {
            if (cGameSounds* sounds = cGameSounds::getInstance())
                sounds->play("ItemCantMove");
            return false;
        }

        // The pieces trade places just for the match search and are put back, so the animation
        // below starts from the real cells.
        swap(_partner);
        _partner.beforeInterchangedBy(*this);
        queueSwapMatches(_partner);
        swap(_partner);

        // Must come before this piece changes cell, because the partner reads its target from
        // getCell() of the initiator.
        _partner.interchangedBy(*this);
        // 1 marks the piece that began the swap and 2 its partner. Any value but 0 keeps canFall
        // from letting the piece drop.
        interchanged = 1;
        interchangeItem = &_partner;
        // The cell being left is remembered as the place to return to.
        interchangeCell = getCell();
        interchangeProgress = 0.0f;
        interchangeFrom = getPosition();
        interchangeDelta = cellPosition(partnerCell) - interchangeFrom;
        cBasicCell* own = cBasicItem::getCell();
        // The partner has already entered this cell in interchangedBy, so the test normally fails
        // here. Clearing without it would wipe the partner from the board.
        if (own && own->getItem() == this)
            own->setItem(nullptr);
        setCell(partnerCell);
        partnerCell->setItem(this);
        setTask(new cTask(nullptr, &cItem::taskInterchangeProc, &cItem::taskInterchangeEnd, this));
        playMoveSound(cGameSounds::getInstance());
        return true;
    ENGINE_CATCH("Bool cItem::interchange( cItem& _partner )")
}

void cItem::beforeInterchangedBy(cItem&) {}

void cItem::interchangedBy(cItem& _initiator)
{
    ENGINE_TRY
        cCell* target = _initiator.getCell();
        interchanged = 2;
        interchangeItem = &_initiator;
        interchangeCell = getCell();
        interchangeProgress = 0.0f;
        interchangeFrom = getPosition();
        interchangeDelta = cellPosition(target) - interchangeFrom;
        // The initiator has not moved yet, so this cell still holds the partner and is emptied
        // until interchange() puts the initiator in it.
        cBasicCell* own = cBasicItem::getCell();
        if (own && own->getItem() == this)
            own->setItem(nullptr);
        setCell(target);
        target->setItem(this);
        setTask(new cTask(nullptr, &cItem::taskInterchangeProc, &cItem::taskInterchangeEnd, this));
    ENGINE_CATCH("void cItem::interchangedBy( cItem& _initiator )")
}

// Runs at the end of the swap back as well, where interchanged is already 0 and nothing more
// happens.
void cItem::onInterchanged()
{
    ENGINE_TRY
        if (interchanged == 0)
            return;
        // The cell is asked first: a partner that left it may be gone already.
        const Bool inPlace = interchangeCell && interchangeItem && interchangeCell->getItem() == interchangeItem
                          && interchangeItem->isValid();
        // An unmatched piece whose partner stands in the cell it left starts the wait before going
        // back. Otherwise the swap is final, and clearing interchanged lets the piece fall again.
        if (!isMatched() && inPlace)
            incorrectMove();
        else
            interchanged = 0;
    ENGINE_CATCH("void cItem::onInterchanged()")
}

void cItem::incorrectMove()
{
    ENGINE_TRY
        incorrectMoveProgress = 0.0f;
        setTask(new cTask(nullptr, &cItem::taskIncorrectProc, &cItem::taskIncorrectEnd, this));
    ENGINE_CATCH("void cItem::incorrectMove()")
}

void cItem::onIncorrectMoved() { uninterchange(); }

// Say A went from cell 1 to 2 and B from 2 to 1. If A's wait ends last, B first returns to cell 2,
// then A to cell 1. If the partner is gone or refuses, this piece stays where it is and only the
// swap state is cleared.
Bool cItem::uninterchange()
{
    ENGINE_TRY
        if (isLocked() || interchanged == 0)
            return false;
        const Bool inPlace = interchangeCell && interchangeItem && interchangeCell->getItem() == interchangeItem
                          && interchangeItem->isValid() && interchangeItem->getInterchanged() != 0;
        if (inPlace) {
            // The one whose wait ends last sends both back.
            if (interchangeItem->isIncorrectMoving() || interchangeItem->isInterchanging())
                return false;
            if (interchangeItem->uninterchangedBy(*this)) {
                interchangeProgress = 0.0f;
                interchangeFrom = getPosition();
                interchangeDelta = cellPosition(interchangeCell) - interchangeFrom;
                cBasicCell* own = cBasicItem::getCell();
                // The partner has just moved back into this cell, so it is emptied only if this
                // piece is still its item.
                if (own && own->getItem() == this)
                    own->setItem(nullptr);
                setCell(interchangeCell);
                interchangeCell->setItem(this);
                setTask(new cTask(nullptr, &cItem::taskInterchangeProc, &cItem::taskInterchangeEnd, this));
            }
        }
        interchanged = 0;
        // With these pointers null, taskInterchangeProc times the way back by interchangeBackTime
        // instead of interchangeTime.
        interchangeItem = nullptr;
        interchangeCell = nullptr;
        return true;
    ENGINE_CATCH("Bool cItem::uninterchange()")
}

// Returns false and changes nothing if this piece is locked or has no swap to undo; the caller
// then stays in place too.
Bool cItem::uninterchangedBy(cItem&)
{
    ENGINE_TRY
        if (interchanged == 0 || !interchangeCell || !interchangeItem || isLocked())
            return false;
        interchanged = 0;
        interchangeProgress = 0.0f;
        interchangeFrom = getPosition();
        interchangeDelta = cellPosition(interchangeCell) - interchangeFrom;
        cBasicCell* own = cBasicItem::getCell();
        if (own && own->getItem() == this)
            own->setItem(nullptr);
        setCell(interchangeCell);
        interchangeCell->setItem(this);
        interchangeItem = nullptr;
        interchangeCell = nullptr;
        setTask(new cTask(nullptr, &cItem::taskInterchangeProc, &cItem::taskInterchangeEnd, this));
        return true;
    ENGINE_CATCH("Bool cItem::uninterchangedBy( cItem& _initiator )")
}

// With interchanged at 0, a running swap or wait still plays to its end but no longer leads to a
// swap back.
void cItem::forceFree()
{
    ENGINE_TRY
        unclicked();
        lock();
        deselect();
        interchanged = 0;
        interchangeItem = nullptr;
        interchangeCell = nullptr;
        // A running task is left to finish and clear its own flags; without one, they are cleared
        // here.
        if (!task)
            stopMoving();
    ENGINE_CATCH("void cItem::forceFree()")
}

Bool cItem::pointInRect(const Vector2& _point)
{
    const Vector2 d = _point - getPosition();
    // Degrees to radians: 90 becomes about 1.5708. An offset of (10, 0) then turns into (0, 10)
    // before the box test.
    const Float a = getAngle() * 0.017453292f;
    Float x = d.x, y = d.y;
    if (a != 0.0f) {
        x = d.x * std::cos(a) - d.y * std::sin(a);
        y = d.x * std::sin(a) + d.y * std::cos(a);
    }
    // The hit box is the board cell, not the piece's own size, when there is a host. For an 80 by
    // 80 cell, an offset of 40 still hits and 41 misses.
    const Vector2 cellSize = iItemHost::current ? iItemHost::current->getCellSize() : getSize();
    const Vector2 h = cellSize * 0.5f;
    return -h.x <= x && x <= h.x && -h.y <= y && y <= h.y;
}

Bool cItem::checkMatch(cMatchGraph* _graph)
{
    ENGINE_TRY
        // The base asks isMatchable first; asking here too walked the column twice.
        return boardPlaying && cBasicItem::checkMatch(_graph);
    ENGINE_CATCH("Bool cItem::checkMatch( cMatchGraph* _graph )")
}

// Returns 0 before the base search is entered when the board is not playing or this piece cannot
// match.
UInt cItem::continueMatch(const eCellDirection& _direction, cBasicItem* _from, cMatchGraph& _graph)
{
    ENGINE_TRY
        if (!boardPlaying || !isMatchable())
            return 0;
        return cBasicItem::continueMatch(_direction, _from, _graph);
    ENGINE_CATCH("UInt cItem::continueMatch( const eCellDirection& _direction, cBasicItem* _from, cMatchGraph& "
                 "_graph )")
}

// Asks the host for a match named by colour, such as "TypicalMatch2" for colour 2, and falls back
// to the base when there is no host or it returns null. The caller must hand the result over or
// realise it, even if no match forms.
cBasicMatch* cItem::createMatch()
{
    ENGINE_TRY
        if (iItemHost::current)
            if (cBasicMatch* match = iItemHost::current->createMatch("TypicalMatch" + toString(Int(itemColor()))))
                return match;
        return cBasicItem::createMatch();
    ENGINE_CATCH("cMatch* cItem::createMatch()")
}
