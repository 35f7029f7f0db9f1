/*
 * Runs a piece that jumps to a distant cell instead of being dragged there. A search walks a
 * pattern of cells, tries each candidate by swapping it in and out, and copies the results into
 * targets and heldTargets when they need replacing. Selecting the frog starts that search and sets
 * movesShown, which makes process repeat it every frame until the frog is deselected. Releasing
 * the pointer over a remembered target calls interchange, which refuses a piece that no search has
 * remembered. The cells change hands at once there, while the jump animation only catches up with
 * them.
 */
#include "Game/Board/Items/Specials/cFrogItem.h"

#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Common/cResizeMoveTask.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cBoardPattern.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

cBoard* board() { return cBoard::exists() ? cBoard::getInstance() : nullptr; }

cTutorials* tutorials() { return cTutorials::exists() ? cTutorials::getInstance() : nullptr; }

const cBoardPattern& patternFor(UInt _upgrade)
{
    // Static because the function returns a reference, which has to stay valid after the call when
    // there is no matcher.
    static const cBoardPattern none;
    return cMatcher::exists() ? cMatcher::getInstance()->getFrogPattern(_upgrade) : none;
}

} // namespace

cFrogItem::cFrogItem(cView* _parent) : cRollingItem(_parent)
{
    ENGINE_TRY
        jumpTask = new cResizeMoveTask(this);
        bindJump();
    ENGINE_CATCH("cFrogItem::cFrogItem( cView* _parent )")
}

cFrogItem::cFrogItem(const cFrogItem& _item) : cRollingItem(_item), movesShown(_item.movesShown)
{
    ENGINE_TRY
        jumpTask = new cResizeMoveTask(*_item.jumpTask);
        // The copied task comes from one bound to the source frog, so it must be bound again to
        // move this one and report to it.
        bindJump();
    ENGINE_CATCH("cFrogItem::cFrogItem( const cFrogItem& _item )")
}

cFrogItem::~cFrogItem() noexcept { delete jumpTask; }

void cFrogItem::bindJump()
{
    jumpTask->setTarget(this);
    jumpTask->setFinishCallback(&cFrogItem::taskInterchangeEnd, static_cast<cItem*>(this));
}

cFrogItem* cFrogItem::clone()
{
    ENGINE_TRY
        return new cFrogItem(*this);
    ENGINE_CATCH("cFrogItem* cFrogItem::clone()")
}

void cFrogItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cRollingItem::loadXML(xml_doc);
        iXML* child = nullptr;
        // The child element is optional; without it the jump keeps the settings it already has.
        if (xml_doc->get("JumpMoving", child) && child)
            jumpTask->loadXML(child);
    ENGINE_CATCH("void cFrogItem::loadXML( iXML* xml_doc )")
}

// State 1 is the one interchange sets at take-off, so for the length of the jump the position goes
// straight to cItem and skips the rolling version.
void cFrogItem::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        if (getInterchanged() == 1)
            cItem::setPosition(_position);
        else
            cRollingItem::setPosition(_position);
    ENGINE_CATCH("void cFrogItem::setPosition( const Vector2& _position )")
}

void cFrogItem::process()
{
    ENGINE_TRY
        cRollingItem::process();
        // The lighting follows the board as pieces fall and refill.
        if (movesShown)
            searchPossibledMoves(true, false);
    ENGINE_CATCH("void cFrogItem::process()")
}

Float cFrogItem::restFor() const
{
    return restsAs(typeid(cFrogItem)) ? rollingRest() : 0.0f;
}

// Collects into found first and touches the remembered targets only after comparing, so an
// unchanged result costs no repaint. A frog without a cell finds nothing, which drops whatever it
// remembered.
void cFrogItem::searchPossibledMoves(Bool _show, Bool _force)
{
    ENGINE_TRY
        found.clear();
        cCell* own = getCell();
        if (own) {
            const cLengthScope length;
            const cPoint2 start{Int(own->getCol()), Int(own->getRow())};
            patternFor(getUpgrade()).forEachPoint(own->getTable(), start, &cFrogItem::OnPatternPoint, this, nullptr);
        }
        // The same count does not mean the same pieces: a target that left may
        // have been replaced by another, and the old one's memory is gone.
        const Bool allHeld = std::all_of(heldTargets.begin(), heldTargets.end(),
                                         [](const cViewRef<cItem>& _held) { return _held.alive(); });
        // process calls this every frame unforced, so the usual outcome is to leave here. If A and
        // B were remembered and the search finds A and B again, both still alive, nothing changes;
        // if it finds only A, the board is darkened and lit anew.
        if (!_force && found == targets && allHeld)
            return;
        cBoard* owner = _show ? board() : nullptr;
        if (owner) {
            // Darkening has to come first, since it covers the whole board and would undo any cell
            // lit before it.
            owner->darkAllCells();
            owner->lightCell(own);
        }
        forgetTargets();
        for (cItem* item : found) {
            if (item == this)
                continue;
            targets.insert(item);
            heldTargets.emplace_back(item);
            if (owner)
                owner->lightCell(item->getCell());
        }
    ENGINE_CATCH("void cFrogItem::searchPossibledMoves( Bool _show, Bool _force )")
}

// The untyped pointer must be the cFrogItem pointer that searchPossibledMoves passed in, as it is
// cast straight back. Empty cells and items that are not a cItem are passed over.
void cFrogItem::OnPatternPoint(cBasicCell* _cell, void* _frog, void*)
{
    ENGINE_TRY
        cItem* item = _cell ? dynamic_cast<cItem*>(_cell->getItem()) : nullptr;
        if (item)
            static_cast<cFrogItem*>(_frog)->addMove(item);
    ENGINE_CATCH("void cFrogItem::OnPatternPoint( cBasicCell* _cell, void* _frog, void* _unused )")
}

void cFrogItem::addMove(cItem* _item)
{
    ENGINE_TRY
        // The frog's own cell is no place to jump to.
        if (_item == this || !_item->isInterchangeable())
            return;
        // The pieces trade places only for the test, and the second swap restores them whether or
        // not a match was found. Any new exit between the two swaps would leave the board altered.
        swap(*_item);
        const Bool matches = _item->checkMatch(nullptr) || checkMatch(nullptr);
        swap(*_item);
        if (matches)
            found.insert(_item);
    ENGINE_CATCH("void cFrogItem::addMove( cItem* _item )")
}

void cFrogItem::select()
{
    ENGINE_TRY
        cItem::select();
        if (getInterchanged() != 0 || movesShown)
            return;
        // Forced, because an ordinary search could stop before lighting anything: after a deselect
        // the remembered set is empty, and if nothing is found either, the two sets are equal and
        // the board would stay bright.
        searchPossibledMoves(true, true);
        movesShown = true;
    ENGINE_CATCH("void cFrogItem::select()")
}

void cFrogItem::deselect()
{
    ENGINE_TRY
        // Only a frog that darkened the board gives it its light back.
        if (movesShown)
            if (cBoard* owner = board())
                owner->lightAllCells();
        // Clearing the flag also stops process from searching again on the next frame.
        movesShown = false;
        forgetTargets();
        cItem::deselect();
    ENGINE_CATCH("void cFrogItem::deselect()")
}

void cFrogItem::clicked()
{
    ENGINE_TRY
        if (!isIdle() || !isValid())
            return;
        hideHelp();
        if (isSelected())
            deselect();
        else
            select();
        cItem::clicked();
    ENGINE_CATCH("void cFrogItem::clicked()")
}

void cFrogItem::unclicked()
{
    ENGINE_TRY
        if (isSelected() && !isHelpActive()) {
            const Vector2 at = cursorPos();
            // A release on the frog itself changes nothing, so a plain click leaves it selected
            // and waiting for a second piece. A release elsewhere ends the selection, with a jump
            // if it lands on a live target.
            if (!pointInRect(at)) {
                for (const cViewRef<cItem>& held : heldTargets)
                    if (cItem* target = held.get(); target && target->pointInRect(at)) {
                        interchange(*target);
                        break;
                    }
                // Must stay after the loop, because deselecting empties the heldTargets list the
                // loop is walking.
                deselect();
            }
        }
        cButtonPrototype::unclicked();
    ENGINE_CATCH("void cFrogItem::unclicked()")
}

cItem* cFrogItem::liveTarget(const cItem* _item) const
{
    for (const cViewRef<cItem>& held : heldTargets)
        if (held.holds(_item))
            return held.get();
    return nullptr;
}

void cFrogItem::forgetTargets()
{
    targets.clear();
    heldTargets.clear();
}

Bool cFrogItem::interchange(cItem& _partner)
{
    ENGINE_TRY
        if (!liveTarget(&_partner) || !isInterchangeable()
            || !_partner.isInterchangeable())
            return false;

        // The matches are queued while the two pieces stand exchanged, so they are judged by the
        // outcome of the jump. The pieces then go back, and the real handover follows below.
        swap(_partner);
        queueSwapMatches(_partner);
        swap(_partner);

        // The cell and both positions are read before interchangedBy, so the steps below use the
        // values from before the exchange whatever that call changes.
        cCell* partnerCell = _partner.getCell();
        const Vector2 from = getPosition();
        const Vector2 to = _partner.getPosition();
        _partner.interchangedBy(*this);
        interchanged = 1;
        interchangeItem = &_partner;
        interchangeCell = getCell();
        interchangeProgress = 0.0f;
        interchangeFrom = from;
        interchangeDelta = to - from;
        cBasicCell* own = cBasicItem::getCell();
        // The old cell is emptied only while it still holds the frog; if another piece has been
        // placed there by now, clearing it would lose that piece.
        if (own && own->getItem() == this)
            own->setItem(nullptr);
        setCell(partnerCell);
        partnerCell->setItem(this);

        setTask(new cTask(nullptr, &cFrogItem::waitJump, nullptr, this));
        // Each jump flies on a fresh copy, which leaves jumpTask untouched as the pattern for
        // later jumps with its loaded settings.
        cResizeMoveTask* jump = new cResizeMoveTask(*jumpTask);
        jump->setFrom(from);
        jump->setTo(to);
        jump->setTime(interchangeTime);
        startAnimation(jump);
        playMoveSound(cGameSounds::getInstance());

        ++jumpCount;
        if (cPlayer::exists()) {
            cPlayer* player = cPlayer::getInstance();
            // The player keeps the highest count reached by a single frog: with 2 stored, a frog's
            // third jump raises it to 3, while another frog's first jump changes nothing.
            if (player->getMaxUsesOfOneFrog() < jumpCount)
                player->setMaxUsesOfOneFrog(jumpCount);
        }
        return true;
    ENGINE_CATCH("Bool cFrogItem::interchange( cItem& _partner )")
}

Bool cFrogItem::waitJump(void* _data) { return !static_cast<cFrogItem*>(_data)->isInterchanging(); }

void cFrogItem::onInterchanged()
{
    ENGINE_TRY
        cRollingItem::onInterchanged();
    ENGINE_CATCH("void cFrogItem::onInterchanged()")
}

Bool cFrogItem::findPossibleMatch(sPossibleMove& _move)
{
    ENGINE_TRY
        searchPossibledMoves(false, false);
        if (targets.empty())
            return false;
        _move.first = this;
        // The set is ordered by address, so the piece offered is an arbitrary target and not the
        // nearest or the best one.
        _move.second = *targets.begin();
        // A selected frog lights its targets again on the next frame.
        forgetTargets();
        return true;
    ENGINE_CATCH("Bool cFrogItem::findPossibleMatch( sPossibleMove& _move )")
}

void cFrogItem::checkTutorialShow()
{
    ENGINE_TRY
        cTutorials* tips = tutorials();
        if (tips && tips->isPossible(Tip_FROG_ELEMENT))
            tips->tryShowTip(Tip_FROG_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cFrogItem::checkTutorialShow()")
}

void cFrogItem::reshowTutorial()
{
    ENGINE_TRY
        hideHelp();
        // Unlike checkTutorialShow, this does not ask isPossible first, so a tip can be requested
        // again on demand.
        if (cTutorials* tips = tutorials())
            tips->tryShowTip(Tip_FROG_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cFrogItem::reshowTutorial()")
}
