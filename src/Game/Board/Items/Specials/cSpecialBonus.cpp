/*
 * Connects the match and grid code to the effects of the bomb, lightning and extinguisher pieces.
 * link() points two interface pointers at one shared object and a third hook at a free function;
 * calls through them are then forwarded to the pieces' static methods. Match lengths and some of
 * the patterns come from the matcher, and those calls do nothing while it does not exist.
 */
#include "Game/Board/Items/Specials/cSpecialBonus.h"

#include "Game/Board/Items/Specials/cBombItem.h"
#include "Game/Board/Items/Specials/cExtinguisherItem.h"
#include "Game/Board/Items/Specials/cLightningItem.h"
#include "Game/Board/Matches/cDragonMatch.h"
#include "Game/Board/Matches/cMatcher.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

namespace {

// Built on first use and alive until the program ends, so the installed pointers stay valid;
// unlink() also recognises its own installation by this address.
cSpecialBonus& theBonus()
{
    static cSpecialBonus bonus;
    return bonus;
}

void explodeMatchBomb(cCell* _cell, UInt _multiplier)
{
    if (cMatcher::exists())
        cBombItem::bombExplosion(cMatcher::getInstance()->getMatchBombPattern(), _cell, _multiplier);
}

} // namespace

// Returns false and leaves the three lengths untouched without a matcher, so the result has to be
// tested before they are read.
Bool cSpecialBonus::getMatchLengths(UInt& _bomb, UInt& _line, UInt& _cross)
{
    if (!cMatcher::exists())
        return false;
    const cMatcher* matcher = cMatcher::getInstance();
    _bomb = matcher->getBombMatchLength();
    _line = matcher->getLineLightningMatchLength();
    _cross = matcher->getCrossLightningMatchLength();
    return true;
}

void cSpecialBonus::silentExtinguish(const UInt& _upgrade, cBasicCell* _cell)
{
    ENGINE_TRY
        if (cMatcher::exists())
            cExtinguisherItem::silentExtingushe(cMatcher::getInstance()->getExtinguisherPattern(_upgrade), _cell);
    ENGINE_CATCH("void cSpecialBonus::silentExtinguish( const UInt& _upgrade, cBasicCell* _cell )")
}

// The bomb class supplies the pattern for the upgrade, so no matcher is asked for here, unlike for
// the match bomb.
void cSpecialBonus::silentBomb(const UInt& _upgrade, cBasicCell* _cell)
{
    ENGINE_TRY
        cBombItem::silentBombExplosion(cBombItem::patternFor(_upgrade), _cell);
    ENGINE_CATCH("void cSpecialBonus::silentBomb( const UInt& _upgrade, cBasicCell* _cell )")
}

void cSpecialBonus::silentMatchBomb(cBasicCell* _cell)
{
    ENGINE_TRY
        if (cMatcher::exists())
            cBombItem::silentBombExplosion(cMatcher::getInstance()->getMatchBombPattern(), _cell);
    ENGINE_CATCH("void cSpecialBonus::silentMatchBomb( cBasicCell* _cell )")
}

void cSpecialBonus::silentLightningBolt(cBasicCell* _cell)
{
    ENGINE_TRY
        cLightningItem::silentLightningBolt(_cell);
    ENGINE_CATCH("void cSpecialBonus::silentLightningBolt( cBasicCell* _cell )")
}

// The cell's type picks the overload: a cBasicCell with a direction strikes the silent line, a
// cCell with a multiplier the visible cross.
void cSpecialBonus::lightningBolt(cBasicCell* _cell, const cBasicCell::eCellDirection& _direction)
{
    ENGINE_TRY
        cLightningItem::lightningBolt(_cell, _direction);
    ENGINE_CATCH("void cSpecialBonus::lightningBolt( cBasicCell* _cell, const eCellDirection& _direction )")
}

void cSpecialBonus::bombExplosion(const cBoardPattern& _pattern, cCell* _cell, UInt _multiplier)
{
    cBombItem::bombExplosion(_pattern, _cell, _multiplier);
}

void cSpecialBonus::lightningBoltWithEffect(cCell* _cell, const cBasicCell::eCellDirection& _direction,
                                            UInt _multiplier)
{
    cLightningItem::lightningBoltWithEffect(_cell, _direction, _multiplier);
}

void cSpecialBonus::lightningBolt(cCell* _cell, UInt _multiplier) { cLightningItem::lightningBolt(_cell, _multiplier); }

// One object serves both interfaces; each pointer refers to its own base part of it.
void cSpecialBonus::link()
{
    iBoardBonus::current = &theBonus();
    iMatchBonus::current = &theBonus();
    cDragonMatch::bombExplosion = &explodeMatchBomb;
}

void cSpecialBonus::unlink()
{
    // Cleared only if still ours, so a bonus installed by someone else in the meantime stays in
    // place.
    if (iBoardBonus::current == &theBonus())
        iBoardBonus::current = nullptr;
    if (iMatchBonus::current == &theBonus())
        iMatchBonus::current = nullptr;
    cDragonMatch::bombExplosion = nullptr;
}
