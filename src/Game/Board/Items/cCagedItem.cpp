/*
 * Builds, draws and wears down a piece wrapped in a front and a back liana layer. The layers start
 * empty in the parent constructor, loadXML fills them along with the life count, and the copy
 * constructors duplicate them through copyParts. Position and depth changes pass through the base
 * class first and then go on to the layers. Each match takes a life: showLife redraws what is
 * left, and the last life hands the cell to a free piece.
 */
#include "Game/Board/Items/cCagedItem.h"

#include "Common/cResizeSinusTask.h"
#include "Effects/cMaskedFlareEffect.h"
#include "Game/Board/Items/UnblockScore.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/cHelpCloud.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/ErrorCallStack.h"

#include <stdexcept>
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cCagedItem::cCagedItem(cView* _parent) : cRollingItem(_parent)
{
    ENGINE_TRY
        front = new cAnimatedControl<cPicture>(this);
        back = new cAnimatedControl<cPicture>(this);
    ENGINE_CATCH("cCagedItem::cCagedItem( cView* _parent )")
}

// The base piece is built from _target, while life, depth offsets, layers, flare and leap come
// from _item.
cCagedItem::cCagedItem(const cCagedItem& _item, const cItem& _target)
    : cRollingItem(UnblockScore::blockedPiece(_target)),
      life(_item.life),
      frontDeepOffset(_item.frontDeepOffset),
      backDeepOffset(_item.backDeepOffset)
{
    ENGINE_TRY
        copyParts(_item);
        adoptHelpCloud(_item);
        // Must follow copyParts, because setDeep passes over layers that are still null. With the
        // default offsets the front lands at 48 and the back at 42.
        setDeep(45.0f);
    ENGINE_CATCH("cCagedItem::cCagedItem( const cCagedItem& _item, const cItem& _target )")
}

cCagedItem::cCagedItem(const cCagedItem& _item)
    : cRollingItem(_item),
      life(_item.life),
      frontDeepOffset(_item.frontDeepOffset),
      backDeepOffset(_item.backDeepOffset)
{
    ENGINE_TRY
        // Deep copies: shared layers would be deleted twice with the two pieces.
        copyParts(_item);
        setDeep(45.0f);
    ENGINE_CATCH("cCagedItem::cCagedItem( const cCagedItem& _item )")
}

cCagedItem::~cCagedItem() noexcept { delete itemLeap; }

// Expects life to be copied already, since showLife picks the frame from it. Front and back must
// exist in _from, while flare and leap are optional. Each copy is pointed at this piece, so it
// does not stay tied to the prototype.
void cCagedItem::copyParts(const cCagedItem& _from)
{
    front = new cAnimatedControl<cPicture>(*_from.front);
    front->setParent(this);
    back = new cAnimatedControl<cPicture>(*_from.back);
    back->setParent(this);
    if (_from.flare) {
        flare = new cMaskedFlareEffect(*_from.flare);
        flare->setParent(this);
    }
    if (_from.itemLeap) {
        itemLeap = new cResizeSinusTask(*_from.itemLeap);
        itemLeap->setTarget(this);
    }
    showLife();
}

void cCagedItem::showLife()
{
    // Life 3 shows frame 2 and life 1 shows frame 0. The test keeps an unsigned 0 from wrapping
    // round to a huge frame number.
    const UInt frame = life > 0 ? life - 1 : 0;
    front->setAnimFrame(frame);
    back->setAnimFrame(frame);
    if (flare)
        flare->setAnimFrame(frame);
}

void cCagedItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cRollingItem::loadXML(xml_doc);
        parseUInt((*xml_doc)[L"life"], life);
        // A piece without life would never be freed by matches.
        if (life == 0) {
            sysLog("liana piece without \"life\": taken as 1");
            life = 1;
        }
        fromString((*xml_doc)[L"FrontDeepOffset"], frontDeepOffset);
        fromString((*xml_doc)[L"BackDeepOffset"], backDeepOffset);
        iXML* node = nullptr;
        if (xml_doc->get("Front", node))
            front->loadXML(node);
        // Adds one bit and keeps the rest of the render type; done after the layer's own loading
        // so that it applies to the loaded value.
        front->setRenderType(front->getRenderType() | 8);
        if (xml_doc->get("Back", node))
            back->loadXML(node);
        back->setRenderType(back->getRenderType() | 8);
        if (xml_doc->get("Flare", node)) {
            // A second load replaces the earlier flare instead of leaving two on the piece.
            Engine::cView::deleteView(flare);
            flare = new cMaskedFlareEffect(this);
            flare->loadXML(node);
        }
        if (xml_doc->get("ItemLeap", node)) {
            delete itemLeap;
            itemLeap = new cResizeSinusTask(this);
            itemLeap->loadXML(node);
        }
        showLife();
        // The depth itself is unchanged; the call applies the offsets just read to both layers.
        setDeep(getDeep());
    ENGINE_CATCH("void cCagedItem::loadXML( iXML* xml_doc )")
}

void cCagedItem::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        cRollingItem::setPosition(_position);
        // Read back from the base, so the layers follow the position it actually holds even if
        // that differs from the argument.
        const Vector2 at = getPosition();
        if (front)
            front->setPosition(at);
        if (back)
            back->setPosition(at);
        if (flare)
            flare->setPosition(at);
    ENGINE_CATCH("void cCagedItem::setPosition( const Vector2& _position )")
}

void cCagedItem::setDeep(const Float& _deep)
{
    ENGINE_TRY
        cRollingItem::setDeep(_deep);
        const Float d = getDeep();
        if (front)
            front->setDeep(d + frontDeepOffset);
        if (back)
            back->setDeep(d + backDeepOffset);
    ENGINE_CATCH("void cCagedItem::setDeep( const Float& _deep )")
}

void cCagedItem::clicked()
{
    ENGINE_TRY
        cItem::clicked();
        UnblockScore::playSound("ItemCantMove");
    ENGINE_CATCH("void cCagedItem::clicked()")
}

void cCagedItem::checkTutorialShow()
{
    ENGINE_TRY
        if (cTutorials* tutorials = cTutorials::getInstance())
            if (tutorials->isPossible(Tip_LIANS_ELEMENT))
                tutorials->tryShowTip(Tip_LIANS_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cCagedItem::checkTutorialShow()")
}

void cCagedItem::leap()
{
    ENGINE_TRY
        if (!itemLeap || isAnimated())
            return;
        // The piece and both layers get the same leap, so the lianas hop along with it.
        UnblockScore::hop(*itemLeap, this, this);
        UnblockScore::hop(*itemLeap, front, front);
        UnblockScore::hop(*itemLeap, back, back);
    ENGINE_CATCH("void cCagedItem::leap()")
}

cCagedItem* cCagedItem::clone()
{
    ENGINE_TRY
        return new cCagedItem(*this);
    ENGINE_CATCH("cCagedItem* cCagedItem::clone()")
}

void cCagedItem::reshowTutorial()
{
    ENGINE_TRY
        cItem::reshowTutorial();
        // Skips the isPossible test that checkTutorialShow makes and passes true as the last
        // argument.
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_LIANS_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cCagedItem::reshowTutorial()")
}

void cCagedItem::destroy()
{
    // Scores one more than the multiplier, so a multiplier of 2 gives 3, and does so before the
    // base destroys the piece.
    ENGINE_TRY
        UnblockScore::add(*this, ULong(getScoreMultiplier() + 1));
        cItem::destroy();
    ENGINE_CATCH("void cCagedItem::destroy()")
}

// With life 2, the first match leaves 1: the flags are cleared, frame 0 shows and the piece stays
// caged. The next one leaves 0, so the cell is refilled and this piece released. A piece already
// leaving ignores the call, so it cannot score or refill twice.
void cCagedItem::match()
{
    ENGINE_TRY
        if (isLeaving())
            return;
        if (life > 0)
            --life;
        UnblockScore::add(*this, 1);
        if (life > 0) {
            // Without clearing both flags the surviving piece would still count as taken by the
            // match just finished.
            setMatched(false);
            setMatching(false);
            showLife();
            setBlock(BLOCK_CAGED1);
            setBusy(false);
            UnblockScore::playSound("LianaDamage");
        } else {
            UnblockScore::playSound("LianaDestroy");
            cCell* own = getCell();
            // Runs before release, while this piece still has its cell, colour, level and prize to
            // pass on. Without a cell or a host no replacement is made, but the piece is released
            // all the same.
            if (own && iItemHost::current)
                iItemHost::current->fillCell(own, cBasicItem::getColor(), getLevel(), getPrize(), BLOCK_FREE);
            release();
        }
        UnblockScore::playEffect("MatchLiana", getPosition());
    ENGINE_CATCH("void cCagedItem::match()")
}
