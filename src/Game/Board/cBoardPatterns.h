#pragma once
// A list of board patterns, one per child of its element in document order, of
// which the user picks one by index.

#include "Game/Board/cBoardPattern.h"

#include <vector>

class cBoardPatterns {
public:
    cBoardPatterns();

    // Throws for an index beyond the list.
    virtual const cBoardPattern& getPattern(Engine::UInt _index) const;
    virtual cBoardPattern& getPattern(Engine::UInt _index);
    virtual ~cBoardPatterns();
    // Appends one pattern per child; entries already held stay in front.
    virtual void loadXML(Engine::iXML* _node);

    Engine::UInt getCount() const { return Engine::UInt(patterns.size()); }

private:
    std::vector<cBoardPattern> patterns;
};
