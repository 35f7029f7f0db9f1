/*
 * Destroys the pieces along a row, a column or both when the lightning piece itself is destroyed.
 * The destroy method fires once per piece and chooses the lines; lightningBoltWithEffect then
 * shows one bolt, takes the delay from it and walks outward both ways, handing each cell to
 * strike. Pieces hit this way are scheduled for destruction, so they go while the bolt is seen. A
 * separate silent path walks the plain cells and destroys their items at once, with no picture,
 * sound, delay or score multiplier.
 */
#include "Game/Board/Items/Specials/cLightningItem.h"

#include "Common/cGameSounds.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"
#include "Game/Board/Matches/iScoringHost.h"
#include "Game/Board/cCell.h"
#include "Tutorial/cTutorials.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

cView* boardView() { return iScoringHost::current ? iScoringHost::current->getBoardView() : nullptr; }

// The middle of the line the bolt runs along: the board's own position, or
// without a board the middle between the line's two end cells.
Vector2 lineCentre(cCell* _cell, cBasicCell::eCellDirection _direction)
{
    if (auto* board = dynamic_cast<cControl*>(boardView()))
        return board->getPosition();
    cCell* first = _cell;
    // Walks to the last cell that has a neighbour this way; the second loop does the same the
    // other way, so the starting cell may lie anywhere on the line.
    while (cCell* next = first->getNeighborCell(_direction))
        first = next;
    cCell* last = _cell;
    while (cCell* next = last->getNeighborCell(cBasicCell::opposite(_direction)))
        last = next;
    // End cells at x 40 and 360 give a centre of 200, wherever the lightning piece stands between
    // them.
    return (first->Engine::cControl::getPosition() + last->Engine::cControl::getPosition()) * 0.5f;
}

void strike(cCell* _cell, Float _delay, UInt _score_multiplier)
{
    cItem* item = dynamic_cast<cItem*>(_cell->getItem());
    // A piece that is already busy is left as it is: no second destruction, no new multiplier and
    // no burst.
    if (!item || !item->isValid() || item->isBusy())
        return;
    item->scheduleDestroy(_delay);
    // A struck lightning piece reads this multiplier in its own destroy and passes it to the
    // pieces it strikes, so the value travels along a chain of bolts.
    item->setScoreMultiplier(Int(_score_multiplier));
    cSimpleMatchEffect* burst =
        cEffectsManager::exists() ? cEffectsManager::getInstance()->createEffect<cSimpleMatchEffect>("SimpleMatch5")
                                  : nullptr;
    // The burst is only decoration; the destruction is already scheduled, so a missing effect does
    // not spare the piece.
    if (!burst)
        return;
    if (cView* board = boardView())
        burst->setParent(board);
    burst->setStartDelay(0.0f);
    burst->setPosition(item->getPosition());
    burst->show();
    burst->enable();
    burst->startEffect();
}

// Begins with the neighbour, so the item in the starting cell is left to the caller, and stops at
// the first missing neighbour.
void silentLine(cBasicCell* _cell, cBasicCell::eCellDirection _direction)
{
    for (cBasicCell* next = _cell->getNeighbor(_direction); next; next = next->getNeighbor(_direction)) {
        // An item firing its own effect is marked matching and passed over.
        cBasicItem* item = next->getItem();
        if (item && item->isValid())
            item->destroy();
    }
}

} // namespace

cLightningItem::cLightningItem(cView* _parent) : cDraggingItem(_parent) {}

cLightningItem::cLightningItem(const cLightningItem& _item)
    : cDraggingItem(_item),
      boltDirection(_item.boltDirection),
      exploded(_item.exploded),
      perpendicularBolt(_item.perpendicularBolt)
{
}

cLightningItem::~cLightningItem() noexcept = default;

cLightningItem* cLightningItem::clone()
{
    ENGINE_TRY
        return new cLightningItem(*this);
    ENGINE_CATCH("cLightningItem* cLightningItem::clone()")
}

Float cLightningItem::restFor() const
{
    return restsAs(typeid(cLightningItem)) ? draggingRest() : 0.0f;
}

void cLightningItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cRollingItem::loadXML(xml_doc);
        // Starts from the current setting, so a parse that writes nothing keeps it.
        Bool perpendicular = perpendicularBolt;
        fromString((*xml_doc)[L"PerpendicularBolt"], perpendicular);
        perpendicularBolt = perpendicular;
    ENGINE_CATCH("void cLightningItem::loadXML( iXML* xml_doc )")
}

void cLightningItem::checkTutorialShow()
{
    ENGINE_TRY
        cTutorials* tutorials = cTutorials::getInstance();
        if (tutorials && tutorials->isPossible(Tip_LIGHTING_ELEMENT))
            tutorials->tryShowTip(Tip_LIGHTING_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cLightningItem::checkTutorialShow()")
}

void cLightningItem::reshowTutorial()
{
    ENGINE_TRY
        hideHelp();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_LIGHTING_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cLightningItem::reshowTutorial()")
}

void cLightningItem::destroy()
{
    ENGINE_TRY
        if (!exploded) {
            // Set before any bolt runs, so that a call coming back to this piece meanwhile cannot
            // fire it twice. The base destroy below still runs on every call.
            exploded = true;
            if (cCell* own = getCell()) {
                // A negative multiplier is raised to 0 first, because converting it to unsigned
                // would turn -1 into a huge value.
                const UInt depth = UInt(std::max(0, getScoreMultiplier()));
                if (getUpgrade() > 0) {
                    lightningBolt(own, depth);
                } else {
                    // The mask keeps the result within 0 to 3, so direction 3 becomes 0 instead of
                    // 4, which the bolt would reject. The turn relies on consecutive directions
                    // being at right angles.
                    const eCellDirection direction =
                        perpendicularBolt ? eCellDirection((boltDirection + 1) & 3) : boltDirection;
                    lightningBoltWithEffect(own, direction, depth);
                }
            }
        }
        cDraggingItem::destroy();
    ENGINE_CATCH("void cLightningItem::destroy()")
}

void cLightningItem::lightningBoltWithEffect(cCell* _cell, const eCellDirection& _direction, UInt _score_multiplier)
{
    ENGINE_TRY
        if (!_cell || _direction > cBasicCell::CELL_RIGHT)
            return;
        // Stays zero when no bolt can be created, so the line is still destroyed, only without
        // waiting for a picture.
        Float delay = 0.0f;
        cLightningEffect* bolt = cEffectsManager::exists()
                                   ? cEffectsManager::getInstance()->createEffect<cLightningEffect>("Lightning")
                                   : nullptr;
        if (bolt) {
            const Vector2 centre = lineCentre(_cell, _direction);
            const Vector2 own = _cell->Engine::cControl::getPosition();
            const Bool row = _direction == cBasicCell::CELL_LEFT || _direction == cBasicCell::CELL_RIGHT;
            bolt->setAngle(row ? 0.0f : 90.0f);
            // The bolt is centred along its line but keeps the piece's own coordinate across it.
            // With a centre of (200, 300) and a piece at (120, 80), a row bolt sits at (200, 80)
            // and a column bolt at (120, 300).
            bolt->setPosition(row ? Vector2(centre.x, own.y) : Vector2(own.x, centre.y));
            if (cView* board = boardView())
                bolt->setParent(board);
            bolt->show();
            bolt->enable();
            bolt->start(true);
            // The wait comes from the effect's settings, so the timing of the destruction follows
            // the picture.
            delay = bolt->getDeferDestroyTime();
            if (cGameSounds* sounds = cGameSounds::getInstance())
                sounds->playIfNotPlaying("LightningBolt", 0, 2);
        }
        // Both ways start at a neighbour, so the piece's own cell is not struck; its destroy is
        // already under way and finishes by itself.
        for (const eCellDirection way : {_direction, cBasicCell::opposite(_direction)})
            for (cCell* next = _cell->getNeighborCell(way); next; next = next->getNeighborCell(way))
                strike(next, delay, _score_multiplier);
    ENGINE_CATCH("void cLightningItem::lightningBoltWithEffect( cCell* _cell, const eCellDirection& _direction, UInt "
                 "_score_multiplier )")
}

// Two calls make the full cross, because each one also covers the opposite direction.
void cLightningItem::lightningBolt(cCell* _cell, UInt _score_multiplier)
{
    ENGINE_TRY
        lightningBoltWithEffect(_cell, cBasicCell::CELL_DOWN, _score_multiplier);
        lightningBoltWithEffect(_cell, cBasicCell::CELL_LEFT, _score_multiplier);
    ENGINE_CATCH("void cLightningItem::lightningBolt( cCell* _cell, UInt _score_multiplier )")
}

// This overload is the silent one and is chosen by its argument types: a plain cell and a
// direction, without a multiplier. A null cell or a direction beyond the last one does nothing.
void cLightningItem::lightningBolt(cBasicCell* _cell, const eCellDirection& _direction)
{
    ENGINE_TRY
        if (!_cell || _direction > cBasicCell::CELL_RIGHT)
            return;
        silentLine(_cell, _direction);
        silentLine(_cell, cBasicCell::opposite(_direction));
    ENGINE_CATCH("void cLightningItem::lightningBolt( cBasicCell* _cell, const eCellDirection& _direction )")
}

// The silent counterpart of the upgraded piece's cross; it leaves the item in the given cell for
// the caller to deal with.
void cLightningItem::silentLightningBolt(cBasicCell* _cell)
{
    ENGINE_TRY
        lightningBolt(_cell, cBasicCell::CELL_DOWN);
        lightningBolt(_cell, cBasicCell::CELL_LEFT);
    ENGINE_CATCH("void cLightningItem::silentLightningBolt( cBasicCell* _cell )")
}
