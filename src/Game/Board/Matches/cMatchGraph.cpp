/*
 * Keeps the items of a match and the steps between them as a small graph. Nodes are pointers to
 * items that the graph does not own, while the arc records live in blocks owned by the graph.
 * Nodes have to be added before the arcs that join them, which is also the order addGraph()
 * follows. clear() resets the graph but keeps the blocks for reuse.
 */
#include "Game/Board/Matches/cMatchGraph.h"

#include "Game/Board/Items/cBasicItem.h"

#include "engine/util/ErrorCallStack.h"

#include <algorithm>

using namespace Engine;

cMatchGraph::cMatchGraph() = default;

// firstNode is set before addGraph() runs, so addNode() finds it taken and leaves it alone;
// otherwise a first node that is not at the front of the list would be lost.
cMatchGraph::cMatchGraph(const cMatchGraph& _graph) : firstNode(_graph.firstNode) { addGraph(_graph); }

cMatchGraph::~cMatchGraph() noexcept(false) { clear(); }

cMatchGraph::NODE_TYPE* cMatchGraph::getFirstNode() const { return firstNode; }
void cMatchGraph::setFirstNode(NODE_TYPE* _node) { firstNode = _node; }

Bool cMatchGraph::hasNode(const NODE_TYPE* _node) const
{
    return std::find(nodes.begin(), nodes.end(), _node) != nodes.end();
}

cMatchGraph::sArc* cMatchGraph::getArc(const NODE_TYPE* _item1, const NODE_TYPE* _item2,
                                       const eCellDirection& _direction) const
{
    for (sArc* arc : arcs)
        if (arc->direction == _direction && (arc->item1 == _item1 || arc->item2 == _item2))
            return arc;
    return nullptr;
}

const cMatchGraph::sArc* cMatchGraph::getArc(const NODE_TYPE* _item1, const NODE_TYPE* _item2) const
{
    for (const sArc* arc : arcs)
        if ((arc->item1 == _item1 && arc->item2 == _item2) || (arc->item1 == _item2 && arc->item2 == _item1))
            return arc;
    return nullptr;
}

cMatchGraph::ARC_LIST cMatchGraph::getArcs(const NODE_TYPE* _node) const
{
    ARC_LIST found;
    for (sArc* arc : arcs)
        if (arc->item1 == _node || arc->item2 == _node)
            found.push_back(arc);
    return found;
}

cMatchGraph::ARC_LIST& cMatchGraph::getArcList() { return arcs; }
cMatchGraph::NODES_LIST& cMatchGraph::getNodeList() { return nodes; }
UInt cMatchGraph::getNodeCount() const { return UInt(nodes.size()); }

// Arcs are followed both ways here, while getLeafNodes() follows them only from item1 to item2. As
// addArc() allows one arc per pair, a neighbour is listed once.
cMatchGraph::NODES_LIST cMatchGraph::getNearestNodes(const NODE_TYPE* _node) const
{
    NODES_LIST found;
    for (const sArc* arc : arcs) {
        if (arc->item1 == _node)
            found.push_back(arc->item2);
        else if (arc->item2 == _node)
            found.push_back(arc->item1);
    }
    return found;
}

cMatchGraph::NODES_LIST cMatchGraph::getLeafNodes(const NODE_TYPE* _node) const
{
    NODES_LIST found;
    for (const sArc* arc : arcs)
        if (arc->item1 == _node)
            found.push_back(arc->item2);
    return found;
}

cMatchGraph::ARC_LIST cMatchGraph::getLeafArcs(const NODE_TYPE* _node) const
{
    ARC_LIST found;
    for (sArc* arc : arcs)
        if (arc->item1 == _node)
            found.push_back(arc);
    return found;
}

void cMatchGraph::addNode(NODE_TYPE* _node)
{
    // A node already present is ignored and keeps its place in the order.
    ENGINE_TRY
        if (hasNode(_node))
            return;
        if (!firstNode)
            firstNode = _node;
        nodes.push_back(_node);
    ENGINE_CATCH("void cMatchGraph::addNode( NODE_TYPE* _node )")
}

void cMatchGraph::addArc(NODE_TYPE* _item1, NODE_TYPE* _item2, const eCellDirection& _direction)
{
    // An arc with an end outside the graph is dropped silently. So is a second arc for the same
    // pair, even in reverse: after A to B, adding B to A changes nothing, and only A has the other
    // as a leaf.
    ENGINE_TRY
        if (!hasNode(_item1) || !hasNode(_item2) || getArc(_item1, _item2))
            return;
        sArc* arc = newArc();
        arc->item1 = _item1;
        arc->item2 = _item2;
        arc->direction = _direction;
        arcs.push_back(arc);
    ENGINE_CATCH("void cMatchGraph::addArc( NODE_TYPE* _item1, NODE_TYPE* _item2, const eCellDirection& _direction )")
}

// A new block is needed only when the count reaches a multiple of 16 not reached before: the 17th
// arc has arcsUsed 16, hence block 1, record 0. After clear() the count starts at 0 and old
// records are handed out with their former contents, so addArc() must set all three fields.
cMatchGraph::sArc* cMatchGraph::newArc()
{
    const UInt block = arcsUsed / kArcBlock;
    if (block == arcBlocks.size())
        arcBlocks.push_back(std::make_unique<sArc[]>(kArcBlock));
    return &arcBlocks[block][arcsUsed++ % kArcBlock];
}

// The other graph's first node is not taken over. If this graph has none, it gets the first node
// added from the other's list.
void cMatchGraph::addGraph(const cMatchGraph& _graph)
{
    ENGINE_TRY
        if (&_graph == this)
            return;
        for (NODE_TYPE* node : _graph.nodes)
            addNode(node);
        for (const sArc* arc : _graph.arcs)
            addArc(arc->item1, arc->item2, arc->direction);
    ENGINE_CATCH("void cMatchGraph::addGraph( const cMatchGraph& _graph )")
}

void cMatchGraph::clear()
{
    arcs.clear();
    nodes.clear();
    // With the first node gone, the next node added takes that role.
    firstNode = nullptr;
    arcsUsed = 0;
}

Bool cMatchGraph::intersect(const cMatchGraph& _graph) const
{
    for (const NODE_TYPE* node : nodes)
        if (_graph.hasNode(node))
            return true;
    return false;
}

void cMatchGraph::forEach(fEachFunc _func)
{
    // The size is read again on each pass, so nodes that _func appends are visited as well.
    ENGINE_TRY
        for (size_t i = 0; i < nodes.size(); ++i)
            _func(nodes[i]);
    ENGINE_CATCH("void cMatchGraph::forEach( fEachFunc _func )")
}

void cMatchGraph::eachMatchingEnable(NODE_TYPE* _node) { _node->setMatching(true); }
void cMatchGraph::eachMatchingDisable(NODE_TYPE* _node) { _node->setMatching(false); }
void cMatchGraph::eachMatchedEnable(NODE_TYPE* _node) { _node->setMatched(true); }
void cMatchGraph::eachMatchedDisable(NODE_TYPE* _node) { _node->setMatched(false); }
