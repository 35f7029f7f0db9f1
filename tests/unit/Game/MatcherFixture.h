#pragma once
// Matches that tell what the matcher did with them, and a match kind with a
// prototype element of its own.

#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/Matches/cBasicMatch.h"

#include "engine/xml/iXML.h"

#include <initializer_list>
#include <string>

namespace MatcherTest {

using namespace Engine;

// Counts the live probes and the analyses; ready unless told otherwise.
class ProbeMatch : public cBasicMatch {
public:
    ProbeMatch() { ++alive; }
    ~ProbeMatch() noexcept(false) override { --alive; }

    void analyze() override
    {
        ++analyses;
        cBasicMatch::analyze();
    }
    Bool isReady() const override { return ready; }

    ProbeMatch* with(std::initializer_list<cBasicItem*> _nodes)
    {
        for (cBasicItem* node : _nodes)
            addNode(node);
        return this;
    }

    int analyses = 0;
    Bool ready = true;
    static inline int alive = 0;
};

// A kind with a prototype element: "Tag" says which one it was read from.
class KindMatch : public cBasicMatch {
public:
    KindMatch() = default;
    KindMatch(const KindMatch& _prototype) : cBasicMatch(_prototype), tag(_prototype.tag) {}

    void loadXML(iXML* _node)
    {
        ++loads;
        tag = (*_node)[L"Tag"];
    }

    WString tag;
    static inline int loads = 0;
};

class OtherKind : public KindMatch {};

} // namespace MatcherTest
