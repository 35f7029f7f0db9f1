#pragma once
// A shape of cells relative to a starting cell (what a bomb blows up, an
// extinguisher puts out or a frog reaches), read from XML, or the whole board.

#include "Game/Board/GridTypes.h"

#include <vector>

namespace Engine {
class iXML;
}
class cBasicCell;
class cCellTable;

class cBoardPattern {
public:
    using fPointAction = void (*)(cBasicCell* _cell, void* _first, void* _second);

    cBoardPattern();
    cBoardPattern(const cBoardPattern&) = default;
    cBoardPattern& operator=(const cBoardPattern&) = default;

    virtual const Engine::Bool& isForAll() const;
    virtual void setForAll(const Engine::Bool& _value);
    virtual ~cBoardPattern();
    // Appends the element's points to those already held: one per child element,
    // from its "Point" (each number truncated toward zero; (0, 0) without it).
    virtual void loadXML(Engine::iXML* _node);
    // Calls the action for each covered cell of the table: every grid cell in
    // column-major order for a pattern over all cells, else the cell at the start
    // plus each point, skipping points off the board and visiting repeats again.
    virtual void forEachPoint(cCellTable* _table, const cPoint2& _start, fPointAction _action, void* _first,
                              void* _second) const;

    const std::vector<cPoint2>& getPoints() const { return points; }

private:
    std::vector<cPoint2> points;
    Engine::Bool forAll = false;
};
