/*
 * Eats a path of pieces one by one with growing delays and, for a levelled snake, lets each eaten
 * piece strike another of its colour. match() follows the outgoing arcs from the first node, and
 * for every piece it may call findNearItem() to choose a target and strike() to destroy it. All of
 * this is scheduled within a single call of match(): the delays passed on spread it over time, and
 * the match object is gone when the call returns.
 */
#include "Game/Board/Matches/cElectroSnakeMatch.h"


#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cScaleEffect.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Matches/SnakeMatchParts.h"
#include "Game/Board/Matches/cTypicalMatch.h"
#include "Game/Board/cCell.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>
#include <deque>

using namespace Engine;
using namespace SnakeMatchParts;

namespace {
// 180 divided by pi, for turning the result of std::acos into degrees.
constexpr Float kDegreesPerRadian = 57.29578f;
// The tag of a cell already queued by findNearItem(), which puts tagged cells back to 0 so that
// the next search finds them unmarked.
constexpr UInt kQueued = 1;
} // namespace

cElectroSnakeMatch::cElectroSnakeMatch() = default;

// waveItems is not copied; match() fills it anew.
cElectroSnakeMatch::cElectroSnakeMatch(const cElectroSnakeMatch& _prototype)
    : cBasicMatch(_prototype),
      dragon(_prototype.dragon),
      level(_prototype.level),
      timePerItem(_prototype.timePerItem),
      matchTime(_prototype.matchTime)
{
}

cElectroSnakeMatch::~cElectroSnakeMatch() noexcept(false) = default;

void cElectroSnakeMatch::setDragon(cItem* _dragon) { dragon = _dragon; }

void cElectroSnakeMatch::setLevel(const UInt& _level) { level = _level; }

void cElectroSnakeMatch::loadXML(iXML* _node)
{
    ENGINE_TRY
        DocumentNumbers::readWithin(_node, L"TimePerItem", timePerItem, 0.0f, 2.0f, "ElectroSnakeMatch");
        DocumentNumbers::readWithin(_node, L"MatchTime", matchTime, 0.0f, 10.0f, "ElectroSnakeMatch");
    ENGINE_CATCH("void cElectroSnakeMatch::loadXML( iXML* _node )")
}

Vector2 cElectroSnakeMatch::getMainPoint() const { return dragon ? positionOf(dragon) : Vector2(); }

// The base analysis is not run, so the first node is not moved to a junction and the path keeps
// its start.
void cElectroSnakeMatch::analyze()
{
    ENGINE_TRY
        if (dragon)
            setColor(dragon->cBasicItem::getColor());
        forEach(&cMatchGraph::eachMatchedEnable);
    ENGINE_CATCH("void cElectroSnakeMatch::analyze()")
}

void cElectroSnakeMatch::cancel()
{
    ENGINE_TRY
        forEach(&cTypicalMatch::eachBusyDisable);
        cBasicMatch::cancel();
    ENGINE_CATCH("void cElectroSnakeMatch::cancel()")
}

// The search spreads through all neighbouring cells, whatever they hold, so pieces of other
// colours and empty cells do not block it. The start cell is examined too: its own piece is
// returned if it has the colour and is idle. match() runs eachBusyEnable over the path before it
// searches.
cItem* cElectroSnakeMatch::findNearItem(const cItem& _start, const eItemColor& _color) const
{
    ENGINE_TRY
        cCell* origin = _start.getCell();
        if (!origin)
            return nullptr;
        // Cells are marked as they are queued, so each is queued once: marking
        // them only when taken out queues every shortest path to a far cell.
        std::deque<cCell*> queue{origin};
        std::vector<cCell*> visited{origin};
        origin->setSearchTag(kQueued);
        cItem* found = nullptr;
        while (!queue.empty() && !found) {
            // Cells leave the queue in order of their distance in steps, so the first piece that
            // fits is a nearest one; a cell two steps away is looked at only after all those one
            // step away.
            cCell* cell = queue.front();
            queue.pop_front();
            cItem* item = itemOf(cell->getItem());
            if (item && item->cBasicItem::getColor() == _color && item->isIdle()) {
                found = item;
                break;
            }
            for (Int d = 0; d < 4; ++d) {
                cCell* next = cell->getNeighborCell(eCellDirection(d));
                if (!next || next->getSearchTag() == kQueued)
                    continue;
                next->setSearchTag(kQueued);
                visited.push_back(next);
                queue.push_back(next);
            }
        }
        // The queue has lost the cells already taken out, so visited is what makes it possible to
        // reset every tag, also after an early hit.
        for (cCell* cell : visited)
            cell->setSearchTag(0);
        return found;
    ENGINE_CATCH("cItem* cElectroSnakeMatch::findNearItem( const cItem& _start, const cItem::eItemColor& _color )")
}

void cElectroSnakeMatch::strike(cItem* _from, cItem* _to, Float _delay, Int _combo, eItemColor _burstColor)
{
    _to->scheduleDestroy(_delay);
    _to->setScoreMultiplier(_combo);
    cScaleEffect* bolt = cEffectsManager::exists()
                             ? cEffectsManager::getInstance()->createEffect<cScaleEffect>("ElectroSnakeLightning")
                             : nullptr;
    // The strip is only decoration: without the effects manager the piece is still destroyed and
    // scored.
    if (bolt) {
        if (cView* board = SnakeMatchParts::boardView())
            bolt->setParent(board);
        const Vector2 from = positionOf(_from);
        const Vector2 d = positionOf(_to) - from;
        const Float length = d.length();
        bolt->setPosition(from);
        bolt->setStripLength(length);
        // Two pieces at the same position give length 0; the strip then gets angle 0 instead of a
        // division by zero.
        const Float cosine = length > 0.0f ? d.x / length : 1.0f;
        // Rounding can push the cosine slightly past 1 or -1, where std::acos gives no number, so
        // the ends are handled apart. The result lies between 0 and 180 and does not yet tell up
        // from down. For d = (0, 50) the cosine is 0 and the angle 90, which the sign of d.y turns
        // into -90.
        Float angle = cosine <= -1.0f ? 180.0f : cosine >= 1.0f ? 0.0f : std::acos(cosine) * kDegreesPerRadian;
        // Screen y grows downwards: a piece below turns the strip the other way.
        if (d.y > 0.0f)
            angle = -angle;
        bolt->setAngle(angle);
        bolt->setDelay(_delay);
        // The strip's own death delay is read before it is replaced: with a _delay of 0.4 and a
        // death delay of 0.5 the new value is 0.9.
        bolt->setDeathDelay(_delay + bolt->getDeathDelay());
        bolt->startEffect(nullptr, nullptr);
    }
    burst(_burstColor, _delay, positionOf(_to), false);
}

void cElectroSnakeMatch::match()
{
    ENGINE_TRY
        forEach(&cMatchGraph::eachMatchedEnable);
        forEach(&cMatchGraph::eachMatchingEnable);
        forEach(&cTypicalMatch::eachBusyEnable);
        const UInt n = getNodeCount();
        recordLength(n);

        waveItems.clear();
        if (cItem* first = itemOf(getFirstNode()))
            waveItems.push_back(first);
        Float t = 0.0f;
        // A levelled snake takes a fixed time per piece, so a longer path lasts longer; otherwise
        // matchTime is shared out. With the default values, 7 pieces follow each other at 0.2 or
        // at 0.7 / 7 = 0.1. An empty graph gets step 0 rather than a division by zero.
        const Float step = level > 0 ? timePerItem : (n ? matchTime / Float(n) : 0.0f);
        const Int combo = comboFor(getColor());
        const eItemColor colour = dragon ? dragon->cBasicItem::getColor() : getColor();

        // A path that runs back into itself is eaten once.
        WAVE_ITEMS eaten;
        while (!waveItems.empty()) {
            WAVE_ITEMS current;
            current.swap(waveItems);
            for (cItem* item : current) {
                eaten.push_back(item);
                for (NODE_TYPE* leaf : getLeafNodes(item)) {
                    cItem* next = itemOf(leaf);
                    if (next && std::find(eaten.begin(), eaten.end(), next) == eaten.end()
                        && std::find(waveItems.begin(), waveItems.end(), next) == waveItems.end())
                        waveItems.push_back(next);
                }
                burst(colour, t, positionOf(item), false);
                item->setScoreMultiplier(combo);
                item->scheduleDestroy(t);
                // The target is sought in the eaten piece's own colour, while the burst over it
                // has the snake's colour.
                if (level > 0)
                    if (cItem* near = findNearItem(*item, item->cBasicItem::getColor()))
                        strike(item, near, t, combo, colour);
                // Time advances per piece and not per wave, so two branches of a forked path are
                // eaten in turn.
                t += step;
            }
        }
        realise();
    ENGINE_CATCH("void cElectroSnakeMatch::match()")
}
