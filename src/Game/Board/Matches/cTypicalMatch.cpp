/*
 * Plays a match out as waves spreading from its first node. match() marks the nodes busy, may pick
 * a piece to level up, and uses countLayers() to divide matchTime among the waves. It then walks
 * the graph again: waveTo() draws the step to a neighbour, layCores() lays strips along straight
 * runs and burst() sets the piece off. Both walks share waveItems and the nodes' tags, so the
 * first has to leave them clear for the second. makeBonus() follows, and realise() ends the match.
 */
#include "Game/Board/Matches/cTypicalMatch.h"


#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cArcMoveEffect.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cScaleEffect.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/Matches/iMatchBonus.h"
#include "Game/Board/Matches/iScoringHost.h"
#include "Game/Board/cCell.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/util/Conversions.h"
#include "engine/util/Random.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

namespace {

// Bits kept together in a node's tag: the wave bit marks a node whose turn has come, the core bit
// one already covered by a strip.
constexpr UInt kWaveBit = 1;
constexpr UInt kCoreBit = 2;
constexpr Float kDustTime = 0.5f;
constexpr Float kDustBulge = 100.0f;
constexpr Float kCoreJitter = 20.0f;

// The id with colour and level, else the one with the colour alone.
template <class T>
T* effectFor(const char* _word, const cItem& _item)
{
    if (!cEffectsManager::exists())
        return nullptr;
    cEffectsManager* registry = cEffectsManager::getInstance();
    const String colour = String(_word) + toString(Int(_item.cBasicItem::getColor()));
    if (T* effect = registry->createEffect<T>(colour + toString(Int(_item.getLevel()))))
        return effect;
    return registry->createEffect<T>(colour);
}

Vector2 positionOf(const cItem* _item) { return _item->Engine::cControl::getPosition(); }

cView* boardView() { return iScoringHost::current ? iScoringHost::current->getBoardView() : nullptr; }

void attach(cView* _effect, cView* _board)
{
    if (_board)
        _effect->setParent(_board);
}

} // namespace

namespace {

constexpr Float kMaxMatchTime = 10.0f;
constexpr UInt kMaxCoreCount = 16;

} // namespace

cTypicalMatch::cTypicalMatch() = default;

cTypicalMatch::cTypicalMatch(const cTypicalMatch& _prototype)
    : cBasicMatch(_prototype),
      matchTime(_prototype.matchTime),
      coreCount(_prototype.coreCount),
      coreRandom(_prototype.coreRandom)
{
}

cTypicalMatch::~cTypicalMatch() noexcept(false) = default;

void cTypicalMatch::loadXML(iXML* _node)
{
    ENGINE_TRY
        const iXML& xml = *_node;
        // Each core is an effect of its own, made on every match.
        DocumentNumbers::readWithin(_node, L"MatchTime", matchTime, 0.0f, kMaxMatchTime, "TypicalMatch");
        DocumentNumbers::readWithin(_node, L"CoreCount", coreCount, 0u, kMaxCoreCount, "TypicalMatch");
        fromString(xml[L"CoreRandom"], coreRandom);
    ENGINE_CATCH("void cTypicalMatch::loadXML(iXML* _node)")
}

// Null for a node that is no cItem and also for a null node, so the result of getFirstNode() can
// be passed unchecked.
cItem* cTypicalMatch::itemOf(NODE_TYPE* _node) { return dynamic_cast<cItem*>(_node); }

void cTypicalMatch::clearTags(NODE_TYPE* _node) { _node->setTag(0); }

// Drops null and pieces already listed, so a piece reached from two neighbours in one wave is
// queued once.
void cTypicalMatch::addWaveItem(WAVE_ITEMS& _items, cItem* _item)
{
    if (_item && std::find(_items.begin(), _items.end(), _item) == _items.end())
        _items.push_back(_item);
}

void cTypicalMatch::eachBusyEnable(NODE_TYPE* _node)
{
    if (cItem* item = itemOf(_node))
        item->setBusy(true);
}

void cTypicalMatch::eachBusyDisable(NODE_TYPE* _node)
{
    if (cItem* item = itemOf(_node))
        item->setBusy(false);
}

Vector2 cTypicalMatch::getMainPoint() const
{
    ENGINE_TRY
        NODE_TYPE* first = getFirstNode();
        if (!first)
            return Vector2();
        if (const cCell* cell = dynamic_cast<const cCell*>(first->getCell()))
            return cell->Engine::cControl::getPosition();
        if (const cItem* item = itemOf(first))
            return positionOf(item);
        return Vector2();
    ENGINE_CATCH("const Vector2 cTypicalMatch::getMainPoint() const")
}

// An empty match counts as ready; otherwise a single node that is not idle holds it back.
Bool cTypicalMatch::isReady() const
{
    ENGINE_TRY
        NODES_LIST& nodes = const_cast<cTypicalMatch*>(this)->getNodeList();
        return std::all_of(nodes.begin(), nodes.end(), [](NODE_TYPE* _node) { return _node->isIdle(); });
    ENGINE_CATCH("const Bool cTypicalMatch::isReady() const")
}

void cTypicalMatch::analyze()
{
    ENGINE_TRY
        cBasicMatch::analyze();
    ENGINE_CATCH("void cTypicalMatch::analyze()")
}

// Marks at most one piece to level up, and none if a piece is marked already or the match is short
// or automatic. The highest level wins, and a tie stays with the piece found earlier: levels 0, 1,
// 1 pick the second.
void cTypicalMatch::chooseLevelUp()
{
    if (!cBalance::exists())
        return;
    const UInt n = getNodeCount();
    const UInt upgradeLength = cBalance::getInstance()->getMatchLengthForUpgrade();
    cItem* best = itemOf(getFirstNode());
    Bool seen = false;
    for (NODE_TYPE* node : getNodeList()) {
        cItem* item = itemOf(node);
        if (seen || !item)
            continue;
        if (item->getLvlUp() != 0)
            seen = true;
        else if (n >= upgradeLength && (!best || best->getLevel() < item->getLevel()))
            best = item;
    }
    // When the highest piece is already at LEVEL_2 or above, no lower one is tried in its place.
    if (seen || n < upgradeLength || !best || isAutoMatch() || best->getLevel() >= cBasicItem::LEVEL_2)
        return;
    if (cPlayer::exists()
        && cPlayer::getInstance()->isItemAvailable(UInt(best->cBasicItem::getColor()), UInt(best->getLevel()) + 1))
        best->setLvlUp(1);
}

// Walks outward from the first node and counts the waves: a row of five takes 5 from an end but 3
// from the middle. The tags are cleared afterwards, or match() would take the neighbours as
// already visited.
UInt cTypicalMatch::countLayers()
{
    UInt layers = 0;
    waveItems.clear();
    addWaveItem(waveItems, itemOf(getFirstNode()));
    while (!waveItems.empty()) {
        WAVE_ITEMS step;
        step.swap(waveItems);
        for (cItem* item : step) {
            item->cBasicItem::setTag(item->cBasicItem::getTag() | kWaveBit);
            for (NODE_TYPE* near : getNearestNodes(item))
                if (!(near->cBasicItem::getTag() & kWaveBit))
                    addWaveItem(waveItems, itemOf(near));
        }
        ++layers;
    }
    forEach(&cTypicalMatch::clearTags);
    return layers;
}

void cTypicalMatch::flyDust(cItem* _main)
{
    const Vector2 from = positionOf(_main);
    cControl* holder = new cControl(nullptr);
    holder->setPosition(from);
    holder->show();
    holder->enable();
    cPyroEffect* dust = nullptr;
    if (cEffectsManager::exists())
        dust = cEffectsManager::getInstance()->createEffect<cPyroEffect>("MatchDust" + toString(Int(getColor())));
    cView* parent = boardView();
    if (!parent && cEffectsManager::exists())
        parent = cEffectsManager::getInstance()->getRootView();
    // Without a target function or a parent nothing flies, and the holder and the dust are simply
    // discarded.
    if (progressPoint && parent) {
        const Vector2 target = progressPoint();
        const Float distance = (target - from).length();
        // The flight takes the same time at any distance; none at all when already there.
        if (distance > 0.0f) {
            cArcMoveEffect::sParams params;
            params.prototype = holder;
            params.trail = dust;
            params.end = target;
            params.speed = distance / kDustTime;
            const Float side = Float(nextRandom()) / 32767.0f > 0.5f ? 1.0f : -1.0f;
            params.arc = Vector2(0.0f, side * kDustBulge);
            new cArcMoveEffect(params, parent);
        }
    }
    // Only what exists: a colour without dust still flies the holder's copy, bare.
    discard(holder);
    if (dust)
        discard(dust);
}

void cTypicalMatch::waveTo(cItem* _from, cItem* _to, cView* _board)
{
    const Vector2 from = positionOf(_from);
    const Int dir = Int(cCell::getDirection(positionOf(_to) - from));
    // Direction 1 gives 180 degrees, or 135 with diagonal cells.
    const Float angle = Float(dir) * 90.0f + (cCell::diagonal ? 45.0f : 90.0f);
    if (cPyroEffect* wave = effectFor<cPyroEffect>("MatchWave", *_from)) {
        // A one-shot run with nothing to draw would never be seen; it must not linger.
        if (!wave->getParticleEffect()) {
            discard(wave);
        } else {
            attach(wave, _board);
            wave->setStartDelay(waveTime + wave->getStartDelay());
            wave->show();
            wave->enable();
            wave->setPosition(from);
            wave->setAngle(angle);
            wave->start(true, 0.0f, nullptr, nullptr);
        }
    }
    // A neighbour covered by an earlier strip gets no second one. The arc is tested here because
    // layCores() uses it without a check.
    if (!(_to->cBasicItem::getTag() & kCoreBit) && getArc(_from, _to))
        layCores(_from, _to, angle, _board);
}

// Lays the strips for the straight run that begins with this step. In a row A, B, C, D, the step
// from A to B walks on over C and D, marks both and ends with run at 3; the later steps to C and D
// then lay nothing.
void cTypicalMatch::layCores(cItem* _from, cItem* _to, Float _angle, cView* _board)
{
    const sArc* joint = getArc(_from, _to);
    // An arc's direction is read from item1 to item2; coming from item2 it is turned by half, so 3
    // becomes 1.
    const eCellDirection walk =
        joint->item1 == _from ? joint->direction : eCellDirection((Int(joint->direction) + 2) % 4);
    UInt run = 1;
    NODE_TYPE* current = _to;
    // Bounded by the node count: a straight walk never visits a node twice.
    while (run <= getNodeCount()) {
        const sArc* onward = getArc(current, nullptr, walk);
        if (!onward)
            break;
        current = onward->item1 == current ? onward->item2 : onward->item1;
        current->setTag(current->getTag() | kCoreBit);
        ++run;
    }
    const Float width = _from->getSize().x;
    for (UInt k = 0; k < coreCount; ++k) {
        cScaleEffect* core = effectFor<cScaleEffect>("MatchWaveCore", *_from);
        if (!core)
            continue;
        Vector2 start = positionOf(_from);
        if (coreRandom) {
            start.x = randomRange(start.x - kCoreJitter, start.x + kCoreJitter);
            start.y = randomRange(start.y - kCoreJitter, start.y + kCoreJitter);
        }
        attach(core, _board);
        core->setInverceY(Int(2.0f * Float(nextRandom()) / 32768.0f) == 1);
        core->setDelay(waveTime);
        core->setPosition(start);
        core->setAngle(-_angle);
        // With run at 3 and a width of 60, the strip is 2 × 60 + 30 = 150 long.
        core->setStripLength(Float(run - 1) * width + width * 0.5f);
        core->startEffect(nullptr, nullptr);
    }
}

// Match length and score multiplier are set before the piece's match() is called, so they are in
// place when it runs. The effect and the piece get the same delay.
void cTypicalMatch::burst(cItem* _item, cView* _board, Int _combo)
{
    _item->setMatchLength(Int(getNodeCount()));
    if (cSimpleMatchEffect* effect = effectFor<cSimpleMatchEffect>("SimpleMatch", *_item)) {
        attach(effect, _board);
        effect->setStartDelay(waveTime);
        effect->show();
        effect->enable();
        effect->setPosition(positionOf(_item));
        effect->startEffect();
    }
    _item->setScoreMultiplier(_combo);
    _item->match(waveTime);
    if (cGameSounds::exists())
        cGameSounds::getInstance()->playMatching(Int(_item->cBasicItem::getColor()));
}

// Needs a bonus receiver, a matcher and a cCell under the first node. With the default lengths of
// 4 and 5, a line of 3 earns nothing, 4 a bomb and 5 lightning; a long match that is no cross and
// has no arcs at its first node falls through to the bomb.
void cTypicalMatch::makeBonus(Int _combo)
{
    iMatchBonus* bonus = iMatchBonus::current;
    NODE_TYPE* first = getFirstNode();
    cCell* cell = first ? dynamic_cast<cCell*>(first->getCell()) : nullptr;
    if (!bonus || !cell || !cMatcher::exists())
        return;
    const cMatcher* matcher = cMatcher::getInstance();
    const UInt n = getNodeCount();
    const UInt multiplier = UInt(std::max(0, _combo));
    // A cross shorter than its length earns nothing, not a lesser bonus.
    if (isCrossMatch()) {
        if (n >= matcher->getCrossLightningMatchLength())
            bonus->lightningBolt(cell, multiplier);
        return;
    }
    const ARC_LIST arcs = getArcs(first);
    if (n >= matcher->getLineLightningMatchLength() && !arcs.empty()) {
        // A quarter turn from the line, so direction 3 becomes 0.
        const auto across = cBasicCell::eCellDirection((arcs.front()->direction + 1) % 4);
        bonus->lightningBoltWithEffect(cell, across, multiplier);
        const NODES_LIST& nodes = getNodeList();
        // The opposite end of the list, or its front when the first node lies somewhere inside.
        NODE_TYPE* other = nodes.front() == first ? nodes.back() : nodes.front();
        if (cCell* end = dynamic_cast<cCell*>(other->getCell()))
            bonus->lightningBoltWithEffect(end, across, multiplier);
    } else if (n >= matcher->getBombMatchLength()) {
        bonus->bombExplosion(matcher->getMatchBombPattern(), cell, multiplier);
    }
}

void cTypicalMatch::match()
{
    ENGINE_TRY
        forEach(&cMatchGraph::eachMatchedEnable);
        forEach(&cMatchGraph::eachMatchingEnable);
        forEach(&cTypicalMatch::eachBusyEnable);
        const UInt n = getNodeCount();
        cItem* main = itemOf(getFirstNode());

        // Done before the waves, so the mark is on the piece when burst() calls its match().
        chooseLevelUp();
        if (cPlayer::exists()) {
            cPlayer* player = cPlayer::getInstance();
            if (player->getMaxMatchLength() < n && player->isActComplete(0))
                player->setMaxMatchLength(n);
        }

        const UInt layers = main ? countLayers() : 0;
        // With matchTime at 0.6 and three layers the waves start at 0, 0.2 and 0.4. Without a main
        // piece there are no layers, and the test avoids dividing by zero.
        const Float step = layers ? matchTime / Float(layers) : 0.0f;
        waveTime = 0.0f;
        waveItems.clear();
        addWaveItem(waveItems, main);
        if (main)
            flyDust(main);

        Int combo = 0;
        if (cMatcher::exists() && hasColor(cMatcher::getInstance()->getComboColor()))
            combo = Int(cMatcher::getInstance()->getComboCount());

        cView* board = boardView();
        while (!waveItems.empty()) {
            WAVE_ITEMS current;
            current.swap(waveItems);
            for (cItem* item : current) {
                item->cBasicItem::setTag(item->cBasicItem::getTag() | kWaveBit);
                for (NODE_TYPE* node : getNearestNodes(item)) {
                    cItem* near = itemOf(node);
                    if (!near || (near->cBasicItem::getTag() & kWaveBit))
                        continue;
                    waveTo(item, near, board);
                    // Busy is lifted only around openEyes() and set again, so the piece stays busy
                    // until eachBusyDisable() below.
                    near->setBusy(false);
                    near->openEyes();
                    near->setBusy(true);
                    addWaveItem(waveItems, near);
                }
                // Comes after the piece's outgoing waves, as waveTo() still reads its place,
                // colour and level.
                burst(item, board, combo);
            }
            waveTime += step;
        }
        makeBonus(combo);

        // A tag left behind would make a later walk take the node as visited.
        forEach(&cTypicalMatch::clearTags);
        forEach(&cTypicalMatch::eachBusyDisable);
        // Has to stay last: prepareMatch() uses the same call to give up a prototype that failed
        // to load, so no member should be touched after it.
        realise();
    ENGINE_CATCH("void cTypicalMatch::match()")
}
