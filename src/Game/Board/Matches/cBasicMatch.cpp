/*
 * Works out the colour and shape of a group of matched items and carries the group to its end.
 * analyze() derives the colours and looks for a junction, match() marks the nodes, may make a
 * bonus and then matches each node, and cancel() takes the marks off instead. Both match() and
 * cancel() finish in realise(), which deletes the object, so a match must be created with new and
 * is spent after either call.
 */
#include "Game/Board/Matches/cBasicMatch.h"

#include "Game/Board/Matches/iBoardBonus.h"

#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cBasicMatch::cBasicMatch() = default;

cBasicMatch::cBasicMatch(const cBasicMatch& _prototype)
    : cMatchGraph(_prototype),
      colors(_prototype.colors),
      color(_prototype.color),
      autoMatch(_prototype.autoMatch),
      firstNodeFixed(_prototype.firstNodeFixed),
      crossMatch(_prototype.crossMatch)
{
}

cBasicMatch::~cBasicMatch() noexcept(false) = default;

const Bool& cBasicMatch::isAutoMatch() const { return autoMatch; }
void cBasicMatch::setAutoMatch(const Bool& _value) { autoMatch = _value; }
const Bool& cBasicMatch::isFirstNodeFixed() const { return firstNodeFixed; }
void cBasicMatch::setFirstNodeFixed(const Bool& _value) { firstNodeFixed = _value; }
const Bool& cBasicMatch::isCrossMatch() const { return crossMatch; }
const cBasicMatch::eItemColor& cBasicMatch::getColor() const { return color; }
void cBasicMatch::setColor(const eItemColor& _value) { color = _value; }
const cBasicMatch::COLORS& cBasicMatch::getColors() const { return colors; }
Vector2 cBasicMatch::getMainPoint() const { return Vector2(0.0f, 0.0f); }

Bool cBasicMatch::hasColor(const eItemColor& _color) const
{
    return color == _color || colors.count(_color) > 0;
}

Bool cBasicMatch::isReady() const { return true; }

// An arc keeps the direction it was added with, so a straight run shows up in two ways: equal
// directions when the steps follow one another, opposite ones when both steps lead out from the
// node. Neither is a corner, nor is a node without an arc to both neighbours.
Bool cBasicMatch::isCorner(NODE_TYPE* _node, NODE_TYPE* _a, NODE_TYPE* _b) const
{
    const sArc* a = getArc(_node, _a);
    const sArc* b = getArc(_node, _b);
    if (!a || !b)
        return false;
    if (a->direction == cBasicCell::opposite(b->direction) || a->direction == b->direction)
        return false;
    for (const NODE_TYPE* item : {_node, _a, _b})
        if (item->getColor() == cBasicItem::COLOR_0 && item->getLevel() > cBasicItem::LEVEL_0)
            return false;
    return true;
}

void cBasicMatch::analyze()
{
    ENGINE_TRY
        NODES_LIST& list = getNodeList();
        // COLOR_ANY remains only for a match with neither a first node nor any other node.
        if (getFirstNode())
            setColor(getFirstNode()->getColor());
        else if (!list.empty())
            setColor(list.front()->getColor());
        else
            setColor(cBasicItem::COLOR_ANY);
        colors.clear();
        for (NODE_TYPE* node : list)
            colors.insert(node->getColor());
        forEach(cMatchGraph::eachMatchedEnable);
        crossMatch = false;
        for (NODE_TYPE* node : list) {
            const NODES_LIST near = getNearestNodes(node);
            // Three neighbours are a junction whatever their directions; two count only if the run
            // bends at this node.
            if (near.size() > 2 || (near.size() == 2 && isCorner(node, near[0], near[1]))) {
                crossNode = node;
                crossMatch = true;
                break;
            }
        }
        // A cross found by an earlier analysis stays the candidate after a merge.
        if (!firstNodeFixed && crossNode)
            setFirstNode(crossNode);
        // The loop goes by index because matchAnalyze() receives this match: a node added
        // meanwhile would invalidate the iterators of a range loop.
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->matchAnalyze(this);
    ENGINE_CATCH("void cBasicMatch::analyze()")
}

void cBasicMatch::match()
{
    ENGINE_TRY
        forEach(cMatchGraph::eachMatchingEnable);
        forEach(cMatchGraph::eachMatchedEnable);
        iBoardBonus* bonus = iBoardBonus::current;
        UInt bomb = 0, line = 0, cross = 0;
        cBasicCell* cell = getFirstNode() ? getFirstNode()->getCell() : nullptr;
        if (bonus && cell && bonus->getMatchLengths(bomb, line, cross)) {
            const UInt n = getNodeCount();
            if (crossMatch) {
                if (n >= cross)
                    bonus->silentLightningBolt(cell);
            } else if (n >= line) {
                const ARC_LIST arcs = getArcs(getFirstNode());
                // The bolt takes the direction after that of the first arc; the mask wraps 3 + 1
                // round to 0.
                if (!arcs.empty())
                    bonus->lightningBolt(cell, cBasicCell::eCellDirection((arcs.front()->direction + 1) & 3));
            } else if (n >= bomb) {
                bonus->silentMatchBomb(cell);
            }
        }
        forEach(eachMatch);
        realise();
    ENGINE_CATCH("void cBasicMatch::match()")
}

void cBasicMatch::realise() { delete this; }

void cBasicMatch::cancel()
{
    ENGINE_TRY
        forEach(cMatchGraph::eachMatchedDisable);
        forEach(cMatchGraph::eachMatchingDisable);
        realise();
    ENGINE_CATCH("void cBasicMatch::cancel()")
}

void cBasicMatch::eachMatch(NODE_TYPE* _node) { _node->match(); }
