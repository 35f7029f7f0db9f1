/*
 * Turns a press on an item into a path drawn cell by cell across the board. While the press lasts,
 * each process() pass recomputes the cells in reach, and a moved cursor extends or shortens the
 * path through a shortest-route search. The path holds steps still to take and the trail steps
 * already taken; a snake with either counts as creeping, which keeps it from falling or being
 * idle. The stepping itself is driven through waitNext(), and validateSelected() cuts a path the
 * board no longer allows. At the end the trail can be chained into a match.
 */
#include "Game/Board/Items/Specials/Snakes/cSnakeItem.h"

#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cCell.h"

#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

using namespace Engine;

namespace {

// One value for every snake: a press on a second snake must not read the
// first frame as a movement.
std::optional<Vector2> lastCursor;

// Null when no board exists, so callers test the result before touching the cells.
cBoard* board() { return cBoard::exists() ? cBoard::getInstance() : nullptr; }

} // namespace

cSnakeItem::cSnakeItem(cView* _parent) : cRollingItem(_parent) {}

// The drawn path and the selecting flag come along, so a copy taken in mid-drag counts as creeping
// from the start.
cSnakeItem::cSnakeItem(const cSnakeItem& _item)
    : cRollingItem(_item), pathEnd(_item.pathEnd), path(_item.path), selecting(_item.selecting)
{
}

cSnakeItem::~cSnakeItem() noexcept
{
    dropDragSound();
}

// After this the next press or followCursor() pass takes the current cursor position as its new
// baseline.
void cSnakeItem::forgetCursor() { lastCursor.reset(); }

Bool cSnakeItem::contains(const ITEMS_LIST& _list, const ItemRef& _item)
{
    return std::find(_list.begin(), _list.end(), _item) != _list.end();
}

Bool cSnakeItem::contains(const ITEMS_LIST& _list, const cItem* _item)
{
    return std::any_of(_list.begin(), _list.end(), [_item](const ItemRef& _held) { return _held.holds(_item); });
}

// The sound is owned here: it is stopped before it is deleted, and the cleared pointer makes a
// second call, such as release() followed by the destructor, do nothing.
void cSnakeItem::dropDragSound()
{
    if (!dragSound)
        return;
    if (cSoundManager* sounds = cSoundManager::getInstance())
        sounds->stop(dragSound);
    delete dragSound;
    dragSound = nullptr;
}

void cSnakeItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cRollingItem::loadXML(xml_doc);
    ENGINE_CATCH("void cSnakeItem::loadXML( iXML* xml_doc )")
}

void cSnakeItem::clicked()
{
    // An idle snake has an empty path and trail, so a new drag can't start while an earlier one is
    // still being walked. The qualified call keeps to this class's rule even where a subclass
    // overrides isIdle().
    ENGINE_TRY
        if (!selecting && cSnakeItem::isIdle() && !isLocked() && isValid()) {
            hideHelp();
            select();
            if (dragSound) {
                dragSound->paused = 0;
                if (cSoundManager* sounds = cSoundManager::getInstance())
                    sounds->play(dragSound);
            }
            if (getInterchanged() == 0) {
                if (!lastCursor)
                    lastCursor = cursorPos();
                startCell = getCell();
                // Forced, because unclicked() lights the whole board: an equal count of reachable
                // cells from the last drag would otherwise leave it undimmed.
                findPaths(true);
                setDeep(100.0f);
                setBusy(true);
                path.clear();
                selecting = true;
                pathEnd = this;
                // Comes last, as the drag state must be complete before stepping begins.
                waitNext();
            }
        }
        cItem::clicked();
    ENGINE_CATCH("void cSnakeItem::clicked()")
}

// Ends the drawing but not the walk: steps left in the path or trail keep the snake creeping. The
// raised depth is dropped here only if no steps are pending and the trail has fewer than two
// entries.
void cSnakeItem::unclicked()
{
    ENGINE_TRY
        if (dragSound)
            if (cSoundManager* sounds = cSoundManager::getInstance())
                sounds->stop(dragSound);
        if (selecting) {
            if (cBoard* owner = board())
                owner->lightAllCells();
            selecting = false;
            if (path.empty() && trail.size() < 2)
                setDeep(45.0f);
        }
        cButtonPrototype::unclicked();
    ENGINE_CATCH("void cSnakeItem::unclicked()")
}

void cSnakeItem::process()
{
    ENGINE_TRY
        cRollingItem::process();
        if (selecting && !isLocked())
            followCursor();
    ENGINE_CATCH("void cSnakeItem::process()")
}

void cSnakeItem::followCursor()
{
    // Refreshed even when the cursor rests, since items on the board can change under it.
    findPaths(false);
    const Vector2 cursor = cursorPos();
    if (!lastCursor)
        lastCursor = cursor;
    if (lastCursor->x == cursor.x && lastCursor->y == cursor.y)
        return;
    lastCursor = cursor;
    for (cCell* cell : reachableCells) {
        cItem* item = dynamic_cast<cItem*>(cell->getItem());
        if (!item || pathEnd.holds(item) || !cell->pointInRect(cursor))
            continue;
        ITEMS_LIST walk;
        cItem* from = pathEnd.get();
        // A fast cursor may skip cells, so the route from the path's end to the item under it
        // fills the gap. An empty walk means no route, and the path stays as it was.
        findPath(from ? from : this, item, walk);
        if (walk.empty())
            continue;
        pathEnd = item;
        applyPath(path, walk);
    }
}

void cSnakeItem::forceFree()
{
    ENGINE_TRY
        goBack();
        if (selecting)
            unclicked();
        cRollingItem::forceFree();
    ENGINE_CATCH("void cSnakeItem::forceFree()")
}

void cSnakeItem::select()
{
    ENGINE_TRY
        cRollingItem::select();
    ENGINE_CATCH("void cSnakeItem::select()")
}

void cSnakeItem::deselect()
{
    ENGINE_TRY
        cRollingItem::deselect();
    ENGINE_CATCH("void cSnakeItem::deselect()")
}

void cSnakeItem::release()
{
    ENGINE_TRY
        setBusy(false);
        setMatched(false);
        setMatching(false);
        selecting = false;
        dropDragSound();
        cRollingItem::release();
    ENGINE_CATCH("void cSnakeItem::release()")
}

void cSnakeItem::destroy()
{
    // unclicked() must run before the lists are cleared, because it reads them to decide on the
    // depth.
    ENGINE_TRY
        if (selecting)
            unclicked();
        path.clear();
        trail.clear();
        setBusy(false);
        setMatched(false);
        setMatching(false);
        cRollingItem::destroy();
    ENGINE_CATCH("void cSnakeItem::destroy()")
}

Bool cSnakeItem::canFall() const { return isCreeping() ? false : cRollingItem::canFall(); }

Bool cSnakeItem::isIdle() const { return cItem::isIdle() && !isCreeping(); }

Bool cSnakeItem::isStill() const { return cRollingItem::isStill() && !isCreeping(); }

Bool cSnakeItem::isCreeping() const { return selecting || !path.empty() || !trail.empty(); }

// One idle neighbour the snake can creep onto is enough for a move; the first found in direction
// order is reported.
Bool cSnakeItem::findPossibleMatch(sPossibleMove& _move)
{
    ENGINE_TRY
        for (UInt d = 0; d < 4; ++d) {
            cItem* next = getNeighborItem(eCellDirection(d));
            if (next && next != this && next->isIdle() && canCreepOn(*next)) {
                _move.first = this;
                _move.second = next;
                return true;
            }
        }
        return false;
    ENGINE_CATCH("Bool cSnakeItem::findPossibleMatch( sPossibleMove& _move )")
}

String cSnakeItem::_toString() const
{
    return cRollingItem::_toString() + ", Snake: " + (isCreeping() ? "1" : "0");
}

void cSnakeItem::goBack()
{
    ENGINE_TRY
        if (trail.empty())
            return;
        // The walked steps become the path in reverse: a trail of A, B, C gives C, B, A, replacing
        // steps not yet taken. validateSelected() later drops the leading C, where the trail
        // already ends.
        path.assign(trail.rbegin(), trail.rend());
        waitNext();
    ENGINE_CATCH("void cSnakeItem::goBack()")
}

void cSnakeItem::startMove(const Vector2& _target, const Float& _time)
{
    moveElapsed = 0.0f;
    moveStart = getPosition();
    moveTarget = _target;
    moveOffset = _target - moveStart;
    moveDuration = _time;
}

void cSnakeItem::movingProc(const Float& _dt)
{
    ENGINE_TRY
        moveElapsed += _dt;
        // A move without duration arrives at once instead of dividing by zero.
        Float t = moveDuration > 0.0f ? moveElapsed / moveDuration : 1.0f;
        // Position is computed from the start rather than accumulated, so a late frame can't
        // overshoot: 0.35 s into a 0.3 s move gives about 1.17, clamped to 1.
        t = std::clamp(t, 0.0f, 1.0f);
        setPosition(moveStart + moveOffset * t);
    ENGINE_CATCH("void cSnakeItem::movingProc( const Float& _dt )")
}

// Breadth-first flood from the start cell. The board is relit only when the number of cells found
// changes or the caller forces it.
void cSnakeItem::findPaths(const Bool& _force)
{
    ENGINE_TRY
        if (!startCell)
            return;
        // A local visited set: the cells' scratch words belong to the grid's own searches.
        CELLS_SET visited;
        std::deque<cCell*> queue{startCell};
        while (!queue.empty()) {
            cCell* current = queue.front();
            queue.pop_front();
            for (UInt d = 0; d < 4; ++d) {
                cCell* next = current->getNeighborCell(eCellDirection(d));
                if (!next || visited.count(next))
                    continue;
                cItem* item = dynamic_cast<cItem*>(next->getItem());
                if (!item)
                    continue;
                // Items already in the path or trail stay passable even if canCreepOn() refuses
                // them, so the player can drag back over them.
                if (!canCreepOn(*item) && !contains(path, item) && !contains(trail, item))
                    continue;
                queue.push_back(next);
                visited.insert(next);
            }
        }
        // Added by hand because the snake's own item may not pass the creep test, yet dragging
        // back to it must be noticed.
        visited.insert(startCell);
        if (visited.size() == reachableCells.size() && !_force)
            return;
        if (cBoard* owner = board()) {
            owner->darkAllCells();
            for (cCell* cell : visited)
                owner->lightCell(cell);
        }
        reachableCells.swap(visited);
    ENGINE_CATCH("void cSnakeItem::findPaths( const Bool& _force )")
}

void cSnakeItem::findPath(cItem* _from, cItem* _target, ITEMS_LIST& _path)
{
    ENGINE_TRY
        struct sNode {
            cItem* item;
            const sNode* link;
        };
        // Nodes are held by pointer so the raw links between them stay valid when the vector
        // grows.
        std::vector<std::unique_ptr<sNode>> nodes;
        // The search runs from the target back to the origin, so following the links from the
        // found node yields the walk in forward order without reversing it.
        nodes.push_back(std::make_unique<sNode>(sNode{_target, nullptr}));
        std::deque<const sNode*> queue{nodes.back().get()};
        // A local visited set: the items' tag bits belong to the fire snake's match.
        std::set<const cItem*> visited;
        const sNode* found = nullptr;
        while (!queue.empty() && !found) {
            const sNode* current = queue.front();
            queue.pop_front();
            for (UInt d = 0; d < 4 && !found; ++d) {
                cItem* next = current->item->getNeighborItem(eCellDirection(d));
                if (!next)
                    continue;
                // Tested before the creep rule, since the origin may be an item that rule refuses.
                if (next == _from) {
                    nodes.push_back(std::make_unique<sNode>(sNode{next, current}));
                    found = nodes.back().get();
                    break;
                }
                if (visited.count(next))
                    continue;
                if (!canCreepOn(*next) && !contains(path, next) && !contains(trail, next))
                    continue;
                nodes.push_back(std::make_unique<sNode>(sNode{next, current}));
                queue.push_back(nodes.back().get());
                visited.insert(next);
            }
        }
        for (const sNode* node = found; node; node = node->link)
            _path.push_back(node->item);
    ENGINE_CATCH("void cSnakeItem::findPath( cItem* _from, cItem* _target, ITEMS_LIST& _path )")
}

// Merges a walk into the path, undoing steps when it doubles back. With path A, B, C, D and walk
// D, C, B, the matching D is skipped, D is popped to reach C, then C is popped to reach B, leaving
// A, B. New items are appended.
void cSnakeItem::applyPath(ITEMS_LIST& _pathDst, ITEMS_LIST& _pathSrc)
{
    ENGINE_TRY
        ITEMS_LIST source = _pathSrc;
        while (!source.empty()) {
            const ItemRef first = source.front();
            if (!_pathDst.empty() && _pathDst.back() == first)
                source.pop_front();
            else if (contains(_pathDst, first))
                _pathDst.pop_back();
            else {
                _pathDst.push_back(first);
                source.pop_front();
            }
        }
    ENGINE_CATCH("void cSnakeItem::applyPath( ITEMS_LIST& _pathDst, ITEMS_LIST& _pathSrc )")
}

void cSnakeItem::validateSelected()
{
    ENGINE_TRY
        if (path.empty())
            return;
        // Drops leading steps the trail already ends with, so the snake isn't sent to where it
        // stands.
        while (!trail.empty() && !path.empty() && trail.back() == path.front())
            path.pop_front();
        auto valid = [this](const ItemRef& _held) {
            if (!_held.address())
                return true;
            cItem* item = _held.get();
            if (!item)
                return false;
            // An item about to fall can't be stepped on, but the snake itself and its trail remain
            // valid for going back.
            return (canCreepOn(*item) && !item->canFall()) || item == this || contains(trail, item);
        };
        auto invalid = std::find_if_not(path.begin(), path.end(), valid);
        // A path emptied above falls through on purpose, so that pathEnd is still moved to the
        // trail's end or the snake.
        if (!path.empty() && invalid == path.end())
            return;
        // Everything after the first invalid step goes too, as it could only be reached through
        // that step.
        path.erase(invalid, path.end());
        if (!path.empty())
            pathEnd = path.back();
        else if (!trail.empty())
            pathEnd = trail.back();
        else
            pathEnd = this;
    ENGINE_CATCH("void cSnakeItem::validateSelected()")
}

void cSnakeItem::chainTrailInto(cBasicMatch& _match)
{
    // The chain must be unbroken, so the trail is cut at its first dead entry. For A, B, dead, D,
    // the living D loses its matching flag and only A and B, joined by one arc, enter the match.
    ENGINE_TRY
        auto dead = std::find_if_not(trail.begin(), trail.end(), [](const ItemRef& _held) { return _held.alive(); });
        for (auto it = dead; it != trail.end(); ++it)
            if (cItem* item = it->get())
                item->setMatching(false);
        trail.erase(dead, trail.end());
        cItem* previous = nullptr;
        for (const ItemRef& held : trail) {
            cItem* item = held.get();
            _match.addNode(item);
            if (!previous)
                _match.setFirstNode(item);
            else
                _match.addArc(previous, item, cCell::getDirection(item->getPosition() - previous->getPosition()));
            previous = item;
        }
        _match.setColor(cBasicItem::getColor());
        _match.setFirstNodeFixed(true);
    ENGINE_CATCH("void cSnakeItem::chainTrailInto( cBasicMatch& _match )")
}
