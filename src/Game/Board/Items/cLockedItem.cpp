/*
 * Keeps a cage picture and an optional flare lined up with a rolling piece, and carries out the
 * single change from locked to free. Position and depth set on the piece are passed on to both
 * parts, so a setter has to run again after a part is created or replaced. tryUnlock() only marks
 * the piece as awaited, while unlock() does the opening: it clears the flag, scores, has the
 * current host refill the cell and releases this piece last. destroy() is a separate way out that
 * scores by the multiplier and frees no piece.
 */
#include "Game/Board/Items/cLockedItem.h"

#include "Common/cPlayer.h"
#include "Common/cResizeSinusTask.h"
#include "Effects/cMaskedFlareEffect.h"
#include "Game/Board/Items/UnblockScore.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/cHelpCloud.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/ErrorCallStack.h"

#include <stdexcept>
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cLockedItem::cLockedItem(cView* _parent) : cRollingItem(_parent)
{
    ENGINE_TRY
        cage = new cAnimatedControl<cPicture>(this);
    ENGINE_CATCH("cLockedItem::cLockedItem( cView* _parent )")
}

cLockedItem::cLockedItem(const cLockedItem& _copy, const cItem& _target)
    : cRollingItem(UnblockScore::blockedPiece(_target)),
      unlockDelay(_copy.unlockDelay),
      locked(_copy.locked),
      frontDeepOffset(_copy.frontDeepOffset)
{
    ENGINE_TRY
        copyParts(_copy);
        adoptHelpCloud(_copy);
        // Comes after copyParts(), because the depth reaches only parts that already exist. With a
        // front offset of 3 the cage lands at 48 and the flare at 49.
        setDeep(45.0f);
    ENGINE_CATCH("cLockedItem::cLockedItem( const cLockedItem& _copy, const cItem& _target )")
}

cLockedItem::cLockedItem(const cLockedItem& _item)
    : cRollingItem(_item), unlockDelay(_item.unlockDelay), locked(_item.locked), frontDeepOffset(_item.frontDeepOffset)
{
    ENGINE_TRY
        // Deep copies: a shared cage would be deleted twice with the two pieces.
        copyParts(_item);
        setDeep(45.0f);
    ENGINE_CATCH("cLockedItem::cLockedItem( const cLockedItem& _item )")
}

// The leap is a task held by this piece alone, so it is deleted here; the cage and the flare are
// child views and go with the view tree.
cLockedItem::~cLockedItem() noexcept { delete itemLeap; }

void cLockedItem::copyParts(const cLockedItem& _from)
{
    // Relies on the source having a cage, which holds because each constructor makes one. The
    // flare and the leap are optional and stay null when the source has none.
    cage = new cAnimatedControl<cPicture>(*_from.cage);
    cage->setParent(this);
    if (_from.flare) {
        flare = new cMaskedFlareEffect(*_from.flare);
        flare->setParent(this);
    }
    if (_from.itemLeap) {
        itemLeap = new cResizeSinusTask(*_from.itemLeap);
        // The copied task has to animate this piece, not the one it was copied from.
        itemLeap->setTarget(this);
    }
}

void cLockedItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cRollingItem::loadXML(xml_doc);
        fromString((*xml_doc)[L"UnlockDelay"], unlockDelay);
        fromString((*xml_doc)[L"FrontDeepOffset"], frontDeepOffset);
        iXML* node = nullptr;
        if (xml_doc->get("Cage", node))
            cage->loadXML(node);
        // Puts the cage back on the piece after its own node has been read.
        cage->setPosition(getPosition());
        if (xml_doc->get("Flare", node)) {
            Engine::cView::deleteView(flare);
            flare = new cMaskedFlareEffect(this);
            flare->loadXML(node);
        }
        if (xml_doc->get("ItemLeap", node)) {
            // A repeated load replaces the earlier leap; on the first load the pointer is null and
            // the delete does nothing.
            delete itemLeap;
            itemLeap = new cResizeSinusTask(this);
            itemLeap->loadXML(node);
        }
        // The depth itself does not change. The call passes it on again, since the front offset
        // may have just been read and a new flare has no depth from this piece yet.
        setDeep(getDeep());
    ENGINE_CATCH("void cLockedItem::loadXML( iXML* xml_doc )")
}

void cLockedItem::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        cRollingItem::setPosition(_position);
        // Uses getPosition() and not the argument: a piece rolling by whole frames may move less
        // than asked, or not at all, and the parts must follow where it really went.
        if (cage)
            cage->setPosition(getPosition());
        if (flare)
            flare->setPosition(getPosition());
    ENGINE_CATCH("void cLockedItem::setPosition( const Vector2& _position )")
}

void cLockedItem::setRenderType(const UInt& _value)
{
    ENGINE_TRY
        cRollingItem::setRenderType(_value);
        if (cage)
            cage->setRenderType(_value);
    ENGINE_CATCH("void cLockedItem::setRenderType( const ULong& _value )")
}

void cLockedItem::setDeep(const Float& _deep)
{
    ENGINE_TRY
        cRollingItem::setDeep(_deep);
        if (cage)
            cage->setDeep(getDeep() + frontDeepOffset);
        // The light runs over the bars, whatever depth the piece it was copied onto had.
        if (flare)
            flare->setDeep(getDeep() + frontDeepOffset + 1.0f);
    ENGINE_CATCH("void cLockedItem::setDeep( const Float& _deep )")
}

void cLockedItem::clicked()
{
    ENGINE_TRY
        cItem::clicked();
        UnblockScore::playSound("ItemCantMove");
        // The nearest key's prize leaps as a hint of what opens the cage; with no key on the board
        // only the sound plays.
        if (cItem* key = getNearestKeyItem())
            key->leapPrize();
    ENGINE_CATCH("void cLockedItem::clicked()")
}

void cLockedItem::checkTutorialShow()
{
    ENGINE_TRY
        cItem::checkTutorialShow();
    ENGINE_CATCH("void cLockedItem::checkTutorialShow()")
}

void cLockedItem::leap()
{
    ENGINE_TRY
        if (!itemLeap || isAnimated())
            return;
        // One stored task serves as the setting for both hops, so the piece and its cage leap
        // alike.
        UnblockScore::hop(*itemLeap, this, this);
        UnblockScore::hop(*itemLeap, cage, cage);
    ENGINE_CATCH("void cLockedItem::leap()")
}

cLockedItem* cLockedItem::clone()
{
    ENGINE_TRY
        return new cLockedItem(*this);
    ENGINE_CATCH("cLockedItem* cLockedItem::clone()")
}

void cLockedItem::reshowTutorial()
{
    ENGINE_TRY
        cItem::reshowTutorial();
        if (cTutorials* tutorials = cTutorials::getInstance()) {
            cItem* key = getNearestKeyItem();
            // With no key on the board the tip gets the position (-1, -1) instead of a key's
            // place.
            tutorials->tryShowTip(Tip_CAGE_ELEMENT, this, key ? key->getPosition() : Vector2(-1.0f, -1.0f), true);
        }
    ENGINE_CATCH("void cLockedItem::reshowTutorial()")
}

void cLockedItem::destroy()
{
    ENGINE_TRY
        UnblockScore::add(*this, ULong(getScoreMultiplier() + 1));
        cItem::destroy();
    ENGINE_CATCH("void cLockedItem::destroy()")
}

const Bool& cLockedItem::isCageLocked() const { return locked; }
void cLockedItem::setCageLocked(const Bool& _value) { locked = _value; }

void cLockedItem::unlock()
{
    ENGINE_TRY
        // A piece a bomb already took out has nothing left to open.
        if (!locked || isLeaving())
            return;
        // Cleared before anything else happens, so a second call stops at the check above and the
        // cage cannot score or count twice.
        locked = false;
        UnblockScore::add(*this, 1);
        UnblockScore::playSound("CageUnlock");
        cCell* own = getCell();
        if (own && iItemHost::current) {
            // The new piece takes over colour, level and prize from this one, so this must run
            // while this piece is still intact.
            iItemHost::current->fillCell(own, cBasicItem::getColor(), getLevel(), getPrize(), BLOCK_FREE);
            cBasicItem* freed = own->getItem();
            // The cell is read again after the fill. If it is empty or still holds this piece,
            // nothing was freed and nothing is recorded.
            if (freed && freed != this)
                if (cItem* item = dynamic_cast<cItem*>(freed))
                    item->recordFreed();
        }
        if (cPlayer* player = cPlayer::getInstance())
            player->setUnlockedItemsCount(player->getUnlockedItemsCount() + 1);
        UnblockScore::playEffect("MatchCage", getPosition());
        // Closes the open tip only when it is the cage tip; a tip on another subject stays.
        if (cTutorials* tutorials = cTutorials::getInstance())
            if (tutorials->getOpenTip() && tutorials->getOpenId() == Tip_CAGE_ELEMENT)
                tutorials->clear();
        // Last, because the steps above still read this piece's cell, colour and position.
        release();
    ENGINE_CATCH("void cLockedItem::unlock()")
}

// Sets the mark only; the cage stays shut until unlock() runs.
void cLockedItem::tryUnlock() { setUnlocking(true); }

cItem* cLockedItem::getNearestKeyItem()
{
    ENGINE_TRY
        const std::vector<cItem*> items = getBoardItems();
        const Vector2 from = getPosition();
        cItem* best = nullptr;
        Float bestDistance = 0.0f;
        for (cItem* item : items) {
            if (!item || item->getPrize() != PRIZE_KEY)
                continue;
            const Vector2 d = item->getPosition() - from;
            // The squared distance gives the same order as the real one without a root: a key 3
            // across and 4 down gives 25 and beats one 6 across, which gives 36.
            const Float distance = d.x * d.x + d.y * d.y;
            if (!best || distance < bestDistance) {
                best = item;
                bestDistance = distance;
            }
        }
        return best;
    ENGINE_CATCH("cItem* cLockedItem::getNearestKeyItem()")
}
