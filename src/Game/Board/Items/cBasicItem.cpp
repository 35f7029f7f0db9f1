#include "Game/Board/Items/cBasicItem.h"

#include "Game/Board/BoardFlags.h"
#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/Matches/iBoardBonus.h"
#include "Game/Board/cCellTable.h"

#include "Common/cBalance.h"

#include "engine/util/ErrorCallStack.h"

#include <memory>
#include <sstream>
#include <vector>

using namespace Engine;

namespace {

// The per-axis graphs of the run search. The search nests (an inner item of a run
// looks across it), so the graphs form a stack; they are kept between searches so
// that a search that has run once allocates nothing more.
class cScratchGraph {
public:
    cScratchGraph()
    {
        if (depth == stack().size())
            stack().push_back(std::make_unique<cMatchGraph>());
        graph = stack()[depth++].get();
        graph->clear();
    }
    ~cScratchGraph()
    {
        graph->clear();
        --depth;
    }
    cScratchGraph(const cScratchGraph&) = delete;
    cScratchGraph& operator=(const cScratchGraph&) = delete;

    cMatchGraph& get() { return *graph; }

private:
    static std::vector<std::unique_ptr<cMatchGraph>>& stack()
    {
        static std::vector<std::unique_ptr<cMatchGraph>> graphs;
        return graphs;
    }
    static inline size_t depth = 0;
    cMatchGraph* graph;
};

constexpr cBasicCell::eCellDirection kAxes[2] = {cBasicCell::CELL_DOWN, cBasicCell::CELL_LEFT};

} // namespace

cBasicItem::cBasicItem() = default;

cBasicItem::cBasicItem(eItemColor _color, eItemLevel _level, eItemPrize _prize, eItemBlock _block)
    : color(_color), prize(_prize), level(_level), block(_block)
{
}

cBasicItem::cBasicItem(const cBasicItem& _source)
    : matched(_source.matched),
      matching(_source.matching),
      unlocking(_source.unlocking),
      autoMatch(_source.autoMatch),
      color(_source.color),
      prize(_source.prize),
      level(_source.level),
      block(_source.block),
      multicolor(_source.multicolor),
      upgrade(_source.upgrade),
      tag(_source.tag)
{
}

cBasicItem::~cBasicItem() noexcept(false)
{
    if (cell && cell->getItem() == this)
        cell->setItem(nullptr);
    cell = nullptr;
}

void cBasicItem::release()
{
    ENGINE_TRY
        if (cell && cell->getItem() == this)
            cell->setItem(nullptr);
        cell = nullptr;
        delete this;
    ENGINE_CATCH("void cBasicItem::release()")
}

void cBasicItem::destroy()
{
    ENGINE_TRY
        iBoardBonus* bonus = iBoardBonus::current;
        if (getLevel() == LEVEL_2 && bonus && getCell()) {
            const eItemColor kind = getColor();
            if (kind == COLOR_3 || kind == COLOR_4 || kind == COLOR_5) {
                // Invalid before the effect fires: a pattern that covers this cell,
                // or another record whose effect reaches back here, passes it over.
                setMatching(true);
                if (kind == COLOR_3)
                    bonus->silentExtinguish(getUpgrade(), getCell());
                else if (kind == COLOR_4)
                    bonus->silentBomb(getUpgrade(), getCell());
                else
                    bonus->silentLightningBolt(getCell());
            }
        }
        release();
    ENGINE_CATCH("void cBasicItem::destroy()")
}

void cBasicItem::match()
{
    ENGINE_TRY
        setMatched(true);
        setMatching(true);
        destroy();
    ENGINE_CATCH("void cBasicItem::match()")
}

void cBasicItem::replaceBy(const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                           const eItemBlock& _block)
{
    ENGINE_TRY
        setColor(_color);
        setLevel(_level);
        setPrize(_prize);
        setBlock(_block);
    ENGINE_CATCH("void cBasicItem::replaceBy( const eItemColor& _color, const eItemLevel& _level, const eItemPrize& "
                 "_prize, const eItemBlock& _block )")
}

// What decides whether a piece matches or may be matched wakes a board at rest
// when it changes; the searches' own passing marks (`matching`) do not.
const Bool& cBasicItem::isMatching() const { return matching; }
void cBasicItem::setMatching(const Bool& _value) { matching = _value; }
const Bool& cBasicItem::isMatched() const { return matched; }
void cBasicItem::setMatched(const Bool& _value) { matched = _value; }
const Bool& cBasicItem::isAutoMatch() const { return autoMatch; }
void cBasicItem::setAutoMatch(const Bool& _value)
{
    if (_value != autoMatch)
        stirBoard();
    autoMatch = _value;
}
const cBasicItem::eItemColor& cBasicItem::getColor() const { return color; }
void cBasicItem::setColor(const eItemColor& _value)
{
    if (_value != color)
        stirBoard();
    color = _value;
}
const cBasicItem::eItemPrize& cBasicItem::getPrize() const { return prize; }
void cBasicItem::setPrize(const eItemPrize& _value)
{
    if (_value != prize)
        stirBoard();
    prize = _value;
}
const cBasicItem::eItemLevel& cBasicItem::getLevel() const { return level; }
void cBasicItem::setLevel(const eItemLevel& _value) { level = _value; }
const cBasicItem::eItemBlock& cBasicItem::getBlock() const { return block; }
void cBasicItem::setBlock(const eItemBlock& _value)
{
    if (_value != block)
        stirBoard();
    block = _value;
}
const UInt& cBasicItem::getUpgrade() const { return upgrade; }
void cBasicItem::setUpgrade(const UInt& _value) { upgrade = _value; }
const Bool& cBasicItem::isMulticolor() const { return multicolor; }
void cBasicItem::setMulticolor(const Bool& _value)
{
    if (_value != multicolor)
        stirBoard();
    multicolor = _value;
}
const UInt& cBasicItem::getTag() const { return tag; }
void cBasicItem::setTag(const UInt& _value) { tag = _value; }
const Bool& cBasicItem::isUnlocking() const { return unlocking; }
void cBasicItem::setUnlocking(const Bool& _value) { unlocking = _value; }
cBasicCell* cBasicItem::getCell() const { return cell; }
void cBasicItem::setCell(cBasicCell* _cell) { cell = _cell; }

Bool cBasicItem::canMove(cBasicCell* _cell)
{
    cBasicCell* own = getCell();
    if (!own || !_cell || _cell->isBlocked())
        return false;
    for (UInt d = 0; d < 4; ++d)
        if (own->getNeighbor(eCellDirection(d)) == _cell)
            return true;
    return false;
}

Bool cBasicItem::canFall() const
{
    ENGINE_TRY
        cBasicCell* own = getCell();
        if (!own || !own->getTable())
            return false;
        cBasicCell* next = own->getNeighbor(own->getTable()->getFallDirection());
        if (!next)
            return false;
        // An empty next cell lets the item fall even when it is blocked; nothing
        // blocks cells while a level is played.
        if (!next->getItem())
            return true;
        return next->getItem()->canFall();
    ENGINE_CATCH("Bool cBasicItem::canFall() const")
}

Bool cBasicItem::fall()
{
    ENGINE_TRY
        cBasicCell* own = getCell();
        if (!own)
            return false;
        cBasicCell* target = own->getFallCell();
        if (!target)
            return false;
        own->setItem(nullptr);
        setCell(target);
        target->setItem(this);
        return true;
    ENGINE_CATCH("Bool cBasicItem::fall()")
}

Bool cBasicItem::isMatchable() const
{
    if (block == BLOCK_LOCKED || block == BLOCK_BLOCKED || matching)
        return false;
    return autoMatch || !matchPassActive;
}

Bool cBasicItem::isInterchangeable() const { return block == BLOCK_FREE && isValid(); }
Bool cBasicItem::isValid() const { return !matched && !matching; }
Bool cBasicItem::isIdle() const { return true; }
void cBasicItem::matchAnalyze(cBasicMatch*) {}

namespace {

// The two items trade cells, each cell taking the other item.
[[gnu::always_inline]] inline void exchangeCells(cBasicItem& _item, cBasicItem& _other)
{
    cBasicCell* theirs = _other.getCell();
    cBasicCell* mine = _item.getCell();
    _other.setCell(mine);
    mine->setItem(&_other);
    _item.setCell(theirs);
    theirs->setItem(&_item);
}

} // namespace

void cBasicItem::swap(cBasicItem& _other)
{
    ENGINE_TRY
        exchangeCells(*this, _other);
    ENGINE_CATCH("void cBasicItem::swap( cBasicItem& _other )")
}

Bool cBasicItem::findPossibleMatch(sPossibleMove& _move)
{
    ENGINE_TRY
        if (_move.color != COLOR_ANY && _move.color != getColor())
            return false;
        if (!isInterchangeable())
            return false;
        const cLengthScope length;
        for (UInt d = 0; d < 4; ++d) {
            cBasicItem* other = getNeighborItem(eCellDirection(d));
            if (!other || !other->isInterchangeable())
                continue;
            // The trial exchange is the grid's own, whatever a class adds to a
            // real swap: written here, it costs no call.
            exchangeCells(*this, *other);
            const Bool mine = checkMatch(nullptr);
            // The neighbour's answer only counts when this item makes no run.
            const Bool theirs = !mine && other->checkMatch(nullptr);
            exchangeCells(*this, *other);
            if (mine) {
                _move.first = this;
                _move.second = other;
                return true;
            }
            if (theirs) {
                _move.first = other;
                _move.second = this;
                return true;
            }
        }
        return false;
    ENGINE_CATCH("Bool cBasicItem::findPossibleMatch( sPossibleMove& _move )")
}

[[gnu::always_inline]] inline Int cBasicItem::straightRun(eCellDirection _direction)
{
    // The plain rules read straight from the fields: every item counted keeps the
    // plain run operations, and `isMatchable` stays the item's own.
    Int count = 0;
    const cBasicItem* current = this;
    const cBasicCell* at = cell;
    for (;;) {
        const cBasicCell* next_cell = at->linkAt(_direction);
        const cBasicItem* next = next_cell ? next_cell->heldItem() : nullptr;
        if (!next || next->matching || !(next->color == current->color || next->multicolor) || !next->isMatchable())
            return count;
        if (!next->plainRun)
            return -1;
        ++count;
        current = next;
        at = next_cell;
    }
}

// Inlined into checkMatch, its only caller: the search makes two checks a swap it tries.
[[gnu::always_inline]] inline Int cBasicItem::countRuns(UInt _length)
{
    if (!hasPlainRun())
        return -1;
    // The items in line through this one along an axis, or -1 when only the
    // full walk can tell. The axes are written out, down and up then left and
    // right: with each direction a constant, every step reads its link at a
    // fixed place.
    const auto inLine = [this](eCellDirection _ahead) {
        const Int ahead = straightRun(_ahead);
        const Int behind = straightRun(cBasicCell::opposite(_ahead));
        return ahead < 0 || behind < 0 ? -1 : 1 + ahead + behind;
    };
    const Int column = inLine(cBasicCell::CELL_DOWN);
    if (column < 0)
        return -1;
    if (UInt(column) >= _length)
        return 1;
    const Int row = inLine(cBasicCell::CELL_LEFT);
    if (row < 0)
        return -1;
    if (UInt(row) >= _length)
        return 1;
    // A shorter run with an inner item: what crosses it may still reach the length.
    return column >= 3 || row >= 3 ? -1 : 0;
}

Bool cBasicItem::checkMatch(cMatchGraph* _graph)
{
    ENGINE_TRY
        if (!isMatchable() || !getCell() || !isValid())
            return false;
        const UInt length = matchLength();
        if (!_graph) {
            const Int counted = countRuns(length);
            if (counted >= 0)
                return counted > 0;
        }
        return searchRuns(_graph, length);
    ENGINE_CATCH("Bool cBasicItem::checkMatch( cMatchGraph* _graph )")
}

Bool cBasicItem::searchRuns(cMatchGraph* _graph, UInt _length)
{
    Bool found = false;
    for (eCellDirection axis : kAxes) {
        cScratchGraph scratch;
        cMatchGraph& run = scratch.get();
        setMatching(true);
        run.addNode(this);
        for (eCellDirection direction : {axis, cBasicCell::opposite(axis)}) {
            cBasicItem* next = getNeighborItem(direction);
            if (next && next->isMatchable() && canMatchingWith(next))
                next->continueMatch(direction, this, run);
        }
        run.forEach(cMatchGraph::eachMatchingDisable);
        if (run.getNodeCount() >= _length) {
            if (_graph)
                _graph->addGraph(run);
            found = true;
        }
    }
    return found;
}

UInt cBasicItem::continueMatch(const eCellDirection& _direction, cBasicItem* _from, cMatchGraph& _graph)
{
    ENGINE_TRY
        if (isMatching())
            return 0;
        _graph.addNode(this);
        _graph.addArc(_from, this, _direction);
        setMatching(true);
        UInt count = 0;
        cBasicItem* next = getNeighborItem(_direction);
        if (next && next->isMatchable() && canMatchingWith(next))
            count = next->continueMatch(_direction, this, _graph);
        if (count > 0) {
            // An inner item looks across the run; the run's items on both sides are
            // flagged, so only runs across the axis are found.
            setMatching(false);
            cScratchGraph scratch;
            if (checkMatch(&scratch.get()))
                _graph.addGraph(scratch.get());
            setMatching(true);
        }
        return count + 1;
    ENGINE_CATCH("UInt cBasicItem::continueMatch( const eCellDirection& _direction, cBasicItem* _from, cMatchGraph& "
                 "_graph )")
}

Bool cBasicItem::canMatchingWith(const cBasicItem* _other) const
{
    return _other->color == color || _other->multicolor;
}

cBasicMatch* cBasicItem::createMatch()
{
    ENGINE_TRY
        return new cBasicMatch();
    ENGINE_CATCH("cBasicMatch* cBasicItem::createMatch()")
}

cBasicMatch* cBasicItem::findMatch()
{
    ENGINE_TRY
        if (!checkMatch(nullptr))
            return nullptr;
        cBasicMatch* match = createMatch();
        if (!match || checkMatch(match))
            return match;
        match->realise();
        return nullptr;
    ENGINE_CATCH("cBasicMatch* cBasicItem::findMatch()")
}

cBasicItem* cBasicItem::getNeighborItem(const eCellDirection& _direction) const
{
    if (!cell)
        return nullptr;
    cBasicCell* next = cell->getNeighbor(_direction);
    return next ? next->getItem() : nullptr;
}

String cBasicItem::_toString() const
{
    ENGINE_TRY
        std::ostringstream text;
        text << "Clr: " << getColor() << ", Lvl: " << getLevel() << ", Prz: " << getPrize() << ", Blk: " << getBlock()
             << ", Upg: " << getUpgrade() << ", Multi: " << isMulticolor() << ", M-ing: " << isMatching()
             << ", M-ed: " << isMatched() << ", Valid: " << isValid() << ", Auto-m: " << isAutoMatch()
             << ", Idle: " << isIdle() << ", M-able: " << isMatchable() << ", I-able: " << isInterchangeable();
        return text.str();
    ENGINE_CATCH("String cBasicItem::_toString() const")
}

namespace {
// The length held by the outermost live scope; 0 while none lives.
UInt heldLength = 0;
} // namespace

UInt cBasicItem::matchLength()
{
    if (heldLength)
        return heldLength;
    return cBalance::exists() ? cBalance::getInstance()->getMatchLengthForMatch() : 3;
}

cBasicItem::cLengthScope::cLengthScope() : outer(heldLength == 0)
{
    if (outer) {
        // A length of 0 would mean "no scope": every item matches alone then anyway.
        const UInt length = matchLength();
        heldLength = length ? length : 1;
    }
}

cBasicItem::cLengthScope::~cLengthScope()
{
    if (outer)
        heldLength = 0;
}
