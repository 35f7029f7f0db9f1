/*
 * Loads the pattern list from XML and hands its entries out by index, with a range check on each
 * lookup.
 */
#include "Game/Board/cBoardPatterns.h"

#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cBoardPatterns::cBoardPatterns() = default;
cBoardPatterns::~cBoardPatterns() = default;

const cBoardPattern& cBoardPatterns::getPattern(UInt _index) const
{
    ENGINE_TRY
        if (_index >= patterns.size())
            throw String("Pattern ") + toString(Int(_index)) + " not found!";
        return patterns[_index];
    ENGINE_CATCH("const cBoardPattern& cBoardPatterns::getPattern( UInt _index ) const")
}

cBoardPattern& cBoardPatterns::getPattern(UInt _index)
{
    // Goes through the const overload so the range check and its error live in one place.
    return const_cast<cBoardPattern&>(static_cast<const cBoardPatterns*>(this)->getPattern(_index));
}

void cBoardPatterns::loadXML(iXML* _node)
{
    ENGINE_TRY
        const UInt count = _node->getChildCount();
        for (UInt i = 0; i < count; ++i) {
            iXML* child = nullptr;
            // A child that cannot be fetched leaves no gap: if child 1 of three fails, child 2
            // becomes pattern 1.
            if (!_node->get(i, child) || !child)
                continue;
            cBoardPattern pattern;
            pattern.loadXML(child);
            patterns.push_back(pattern);
        }
    ENGINE_CATCH("void cBoardPatterns::loadXML(iXML* _node)")
}
