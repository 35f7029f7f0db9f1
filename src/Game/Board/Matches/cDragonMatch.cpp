/*
 * Lets a snake piece eat a path of pieces in waves, each wave later than the one before. match()
 * starts with the snake and the first node, follows the outgoing arcs to find the next wave, and
 * schedules each piece's destruction at waveTime. When no further wave is left, finish() moves the
 * snake to the last cell and ends it there. The order of the arcs in the graph is therefore the
 * order of eating.
 */
#include "Game/Board/Matches/cDragonMatch.h"


#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Matches/SnakeMatchParts.h"
#include "Game/Board/Matches/cTypicalMatch.h"
#include "Game/Board/cCell.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;
using namespace SnakeMatchParts;

cDragonMatch::cDragonMatch() = default;

// waveItems and waveTime are left out because match() resets both before it uses them.
cDragonMatch::cDragonMatch(const cDragonMatch& _prototype)
    : cBasicMatch(_prototype), dragon(_prototype.dragon), level(_prototype.level), matchTime(_prototype.matchTime)
{
}

cDragonMatch::~cDragonMatch() noexcept(false) = default;

void cDragonMatch::setDragon(cItem* _dragon) { dragon = _dragon; }

void cDragonMatch::setLevel(const UInt& _level) { level = _level; }

// clear() also drops the first node, so the first node in the new graph's list becomes the start
// of the path, whichever node that graph itself names as first.
void cDragonMatch::setBodyMatch(const cMatchGraph& _graph)
{
    ENGINE_TRY
        clear();
        addGraph(_graph);
    ENGINE_CATCH("void cDragonMatch::setBodyMatch( const cMatchGraph& _graph )")
}

void cDragonMatch::loadXML(iXML* _node)
{
    ENGINE_TRY
        DocumentNumbers::readWithin(_node, L"MatchTime", matchTime, 0.0f, 10.0f, "DragonMatch");
    ENGINE_CATCH("void cDragonMatch::loadXML( iXML* _node )")
}

Vector2 cDragonMatch::getMainPoint() const { return dragon ? positionOf(dragon) : Vector2(); }

// This replaces the base analysis: no junction is looked for, so the first node stays at the start
// of the path, where match() begins.
void cDragonMatch::analyze()
{
    ENGINE_TRY
        if (dragon)
            setColor(dragon->cBasicItem::getColor());
        forEach(&cMatchGraph::eachMatchedEnable);
    ENGINE_CATCH("void cDragonMatch::analyze()")
}

void cDragonMatch::cancel()
{
    // The busy marks have to go first, as the base cancel() deletes this match.
    ENGINE_TRY
        forEach(&cTypicalMatch::eachBusyDisable);
        cBasicMatch::cancel();
    ENGINE_CATCH("void cDragonMatch::cancel()")
}

void cDragonMatch::addWaveItem(cItem* _item)
{
    if (_item && std::find(waveItems.begin(), waveItems.end(), _item) == waveItems.end())
        waveItems.push_back(_item);
}

void cDragonMatch::finish(cItem* _last, Int _combo)
{
    const UInt n = getNodeCount();
    if (cBalance::exists() && n > cBalance::getInstance()->getMatchLengthForUpgrade())
        dragon->setLvlUp(1);
    dragon->setMatchLength(Int(n) + 1);
    if (cBasicCell* cell = _last->cBasicItem::getCell()) {
        // The eaten piece gives its cell up: it must not reach the cell after the
        // cell has gone (a board deleted before the piece's end would leave it a
        // dangling cell).
        if (_last != dragon)
            _last->setCell(nullptr);
        // If the snake ate nothing, _last is the snake itself and this puts it back into the cell
        // that match() had emptied.
        dragon->setCell(cell);
        cell->setItem(dragon);
    }
    dragon->setScoreMultiplier(_combo);
    // waveTime has not been advanced yet, so the snake goes at the same moment as the last piece.
    dragon->scheduleDestroy(waveTime);
    // This relies on the steps above: the cell is the one just taken over, and the multiplier is
    // the one just set.
    if (level > 0 && bombExplosion)
        if (cCell* cell = dragon->getCell())
            bombExplosion(cell, UInt(dragon->getScoreMultiplier()));
}

void cDragonMatch::match()
{
    ENGINE_TRY
        forEach(&cMatchGraph::eachMatchedEnable);
        forEach(&cMatchGraph::eachMatchingEnable);
        forEach(&cTypicalMatch::eachBusyEnable);
        const UInt n = getNodeCount();
        recordLength(n);
        if (cGameSounds::exists())
            cGameSounds::getInstance()->playIfNotPlaying("BonusRedDragon", 0, 2);

        waveItems.clear();
        addWaveItem(dragon);
        addWaveItem(itemOf(getFirstNode()));
        waveTime = 0.0f;
        // For a chain of 4 pieces and a matchTime of 1, the step is 1 / 5 = 0.2: the snake and the
        // first piece go at 0, the others at 0.2, 0.4 and 0.6. The added 1 also keeps the divisor
        // above zero for an empty graph.
        const Float step = matchTime / Float(n + 1);
        const eItemColor colour = dragon ? dragon->cBasicItem::getColor() : getColor();
        const Int combo = comboFor(getColor());

        // A path that runs back into itself is eaten once.
        WAVE_ITEMS eaten;
        while (!waveItems.empty()) {
            // Swapping leaves waveItems empty to collect the next wave while this one is being
            // walked.
            WAVE_ITEMS current;
            current.swap(waveItems);
            cItem* last = nullptr;
            for (cItem* item : current) {
                last = item;
                eaten.push_back(item);
                for (NODE_TYPE* leaf : getLeafNodes(item))
                    if (std::find(eaten.begin(), eaten.end(), itemOf(leaf)) == eaten.end())
                        addWaveItem(itemOf(leaf));
                if (item == dragon) {
                    cCell* own = dragon->getCell();
                    burst(colour, waveTime, own ? own->Engine::cControl::getPosition() : positionOf(dragon), true);
                    if (own)
                        own->setItem(nullptr);
                } else {
                    item->setMatchLength(Int(n) + 1);
                    burst(colour, waveTime, positionOf(item), true);
                    item->setBusy(true);
                    item->setScoreMultiplier(combo);
                    item->scheduleDestroy(waveTime);
                }
            }
            // An empty waveItems here means that this was the final wave; last is then the piece
            // added to it last.
            if (waveItems.empty() && dragon && last)
                finish(last, combo);
            waveTime += step;
        }
        realise();
    ENGINE_CATCH("void cDragonMatch::match()")
}
