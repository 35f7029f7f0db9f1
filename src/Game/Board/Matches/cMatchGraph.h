#pragma once
// The items of a match and how the run search reached them: nodes (each once,
// in the order added), arcs joining two nodes with the direction of the step
// between them (at most one per pair, the first direction kept), and a first
// node. Every match is a graph.

#include "Game/Board/cBasicCell.h"

#include <memory>
#include <vector>

class cBasicItem;

class cMatchGraph {
public:
    using NODE_TYPE = cBasicItem;
    using NODES_LIST = std::vector<NODE_TYPE*>;
    using eCellDirection = cBasicCell::eCellDirection;

    struct sArc {
        NODE_TYPE* item1 = nullptr;
        NODE_TYPE* item2 = nullptr;
        eCellDirection direction = cBasicCell::CELL_DOWN;
    };
    using ARC_LIST = std::vector<sArc*>;
    using fEachFunc = void (*)(NODE_TYPE* _node);

    cMatchGraph();
    // The same nodes and first node, with arc records of its own.
    cMatchGraph(const cMatchGraph& _graph);
    cMatchGraph& operator=(const cMatchGraph&) = delete;

    virtual NODE_TYPE* getFirstNode() const;
    virtual void setFirstNode(NODE_TYPE* _node);
    virtual Engine::Bool hasNode(const NODE_TYPE* _node) const;
    // The first arc of the direction that starts at `_item1` or ends at `_item2`.
    virtual sArc* getArc(const NODE_TYPE* _item1, const NODE_TYPE* _item2, const eCellDirection& _direction) const;
    // The first arc joining the two nodes, in either order.
    virtual const sArc* getArc(const NODE_TYPE* _item1, const NODE_TYPE* _item2) const;
    virtual ARC_LIST getArcs(const NODE_TYPE* _node) const;
    virtual ARC_LIST& getArcList();
    virtual NODES_LIST& getNodeList();
    virtual Engine::UInt getNodeCount() const;
    virtual NODES_LIST getNearestNodes(const NODE_TYPE* _node) const;
    virtual NODES_LIST getLeafNodes(const NODE_TYPE* _node) const;
    virtual ARC_LIST getLeafArcs(const NODE_TYPE* _node) const;
    virtual ~cMatchGraph() noexcept(false);
    virtual void addNode(NODE_TYPE* _node);
    virtual void addArc(NODE_TYPE* _item1, NODE_TYPE* _item2, const eCellDirection& _direction);
    virtual void addGraph(const cMatchGraph& _graph);
    // Empties the graph; its arc records are reused by the next arcs added, so an
    // arc pointer is valid until then.
    virtual void clear();
    virtual Engine::Bool intersect(const cMatchGraph& _graph) const;
    virtual void forEach(fEachFunc _func);

    static void eachMatchingEnable(NODE_TYPE* _node);
    static void eachMatchingDisable(NODE_TYPE* _node);
    static void eachMatchedEnable(NODE_TYPE* _node);
    static void eachMatchedDisable(NODE_TYPE* _node);

private:
    // A record from the graph's own blocks; blocks never move, so records stay put.
    sArc* newArc();

    static constexpr Engine::UInt kArcBlock = 16;

    ARC_LIST arcs;
    NODES_LIST nodes;
    NODE_TYPE* firstNode = nullptr;
    std::vector<std::unique_ptr<sArc[]>> arcBlocks;
    Engine::UInt arcsUsed = 0;
};
