#pragma once
// A match: a graph of items that will disappear together, with its colour, the
// colours of all its nodes, the flags its creators set and the node where its
// analysis found a junction or a corner. The base kind has no visual effect: it
// is ready at once and makes its bonus silently.

#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/Matches/cMatchGraph.h"

#include "engine/util/Vector.h"

#include <set>

class cBasicMatch : public cMatchGraph {
public:
    using eItemColor = cBasicItem::eItemColor;
    using COLORS = std::set<eItemColor>;

    cBasicMatch();
    // The graph and the flags; the cross node starts as none.
    cBasicMatch(const cBasicMatch& _prototype);
    ~cBasicMatch() noexcept(false) override;

    virtual const Engine::Bool& isAutoMatch() const;
    virtual void setAutoMatch(const Engine::Bool& _value);
    virtual const Engine::Bool& isFirstNodeFixed() const;
    virtual void setFirstNodeFixed(const Engine::Bool& _value);
    virtual const Engine::Bool& isCrossMatch() const;
    virtual const eItemColor& getColor() const;
    virtual void setColor(const eItemColor& _value);
    virtual const COLORS& getColors() const;
    virtual Engine::Vector2 getMainPoint() const;
    virtual Engine::Bool hasColor(const eItemColor& _color) const;
    virtual Engine::Bool isReady() const;
    virtual void analyze();
    virtual void match();
    // Deletes the match; nothing may use it afterwards.
    virtual void realise();
    virtual void cancel();

    static void eachMatch(NODE_TYPE* _node);

    NODE_TYPE* getCrossNode() const { return crossNode; }

protected:
    // Whether the node, between the neighbours `_a` and `_b`, turns a right angle
    // that counts as a corner.
    Engine::Bool isCorner(NODE_TYPE* _node, NODE_TYPE* _a, NODE_TYPE* _b) const;

    COLORS colors;
    eItemColor color = cBasicItem::COLOR_0;
    Engine::Bool autoMatch = false;
    Engine::Bool firstNodeFixed = false;
    Engine::Bool crossMatch = false;
    NODE_TYPE* crossNode = nullptr;
};

// The name under which the matcher and the items pass a match.
using cMatch = cBasicMatch;
