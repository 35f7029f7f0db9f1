/*
 * Loads a set of cell offsets from XML and runs a callback on the cells they cover around a
 * starting point. With the whole-board flag set, offsets and starting point are both ignored. The
 * two untyped pointers reach the callback unchanged, so it alone must know their types.
 */
#include "Game/Board/cBoardPattern.h"

#include "Game/Board/cCellTable.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

// Two numbers with one separator character between them, each truncated toward
// zero; what cannot be read stays 0.
cPoint2 readPoint(const WString& _text)
{
    // "1.9;-1.9" becomes (1, -1): the cast cuts toward zero on both sides.
    Vector2 value;
    fromString(_text, value);
    return cPoint2{Int(value.x), Int(value.y)};
}

} // namespace

cBoardPattern::cBoardPattern() = default;
cBoardPattern::~cBoardPattern() = default;

const Bool& cBoardPattern::isForAll() const { return forAll; }
void cBoardPattern::setForAll(const Bool& _value) { forAll = _value; }

void cBoardPattern::loadXML(iXML* _node)
{
    ENGINE_TRY
        fromString((*_node)[L"ForAll"], forAll);
        const UInt count = _node->getChildCount();
        // Points are read even when the pattern covers all cells; they take effect if the flag is
        // later turned off.
        for (UInt i = 0; i < count; ++i) {
            iXML* child = nullptr;
            if (_node->get(i, child) && child)
                points.push_back(readPoint((*child)[L"Point"]));
        }
    ENGINE_CATCH("void cBoardPattern::loadXML(iXML* _node)")
}

void cBoardPattern::forEachPoint(cCellTable* _table, const cPoint2& _start, fPointAction _action, void* _first,
                                 void* _second) const
{
    ENGINE_TRY
        if (!_table || !_action)
            return;
        if (forAll) {
            for (cBasicCell* cell : _table->getCells())
                _action(cell, _first, _second);
            return;
        }
        for (const cPoint2& point : points) {
            // A start of 0 with an offset of -1 wraps to a huge unsigned number, for which the
            // table has no cell, so one null test covers every edge.
            const UInt col = UInt(_start.x + point.x);
            const UInt row = UInt(_start.y + point.y);
            if (cBasicCell* cell = _table->getCell(col, row))
                _action(cell, _first, _second);
        }
    ENGINE_CATCH("void cBoardPattern::forEachPoint( cCellTable* _table, const cPoint2& _start, fPointAction _action, "
                 "void* _first, void* _second )")
}
