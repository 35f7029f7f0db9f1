/*
 * Lets the player slide the whole line a piece stands in, with pieces leaving one end coming in at
 * the other. clicked() starts the drag() task, which builds the line once the cursor has moved far
 * enough, and process() places its pieces each frame. On release stopingDrag() links the pieces to
 * their new cells, or back to the old ones if nothing matches, and process() eases them there.
 * clearLine() then frees them and passes on the matches. The entries in line and the cells in
 * cellsByIndex belong together and are filled and cleared together.
 */
#include "Game/Board/Items/Specials/cDragLineItem.h"

#include "Common/cGameSounds.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/cBoard.h"
#include "Game/Board/cCellTable.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cPicture.h"
#include "engine/Ui/cScavenger.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/sSound.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

// How far the cursor must travel before a direction is read from it; a smaller movement says too
// little about where the player is heading.
constexpr Float kDragStart = 20.0f;
// How long a pull sound plays on after the last movement, counted down with the frame time, so
// that a short pause of the hand does not cut it.
constexpr Float kSoundHold = 0.08f;
// Far beyond any slide a cursor on screen can make; keeps the whole-cell count an Int.
constexpr double kMostCells = 1.0e6;

Float dot(const Vector2& _a, const Vector2& _b) { return _a.x * _b.x + _a.y * _b.y; }

cDragLineItem* selfOf(void* _data) { return static_cast<cDragLineItem*>(_data); }

cItem* itemIn(const cCell* _cell) { return _cell ? dynamic_cast<cItem*>(_cell->getItem()) : nullptr; }

cSoundManager* soundManager() { return cSoundManager::exists() ? cSoundManager::getInstance() : nullptr; }

// t brought into [_low, _high] by whole lengths, as repeated steps of _length
// would; large slides take one jump first.
Float wrapInto(Float _t, Float _low, Float _high, Float _length)
{
    // With bounds -50 and 50 and a length of 100, 380 jumps by floor(330 / 100) = 3 lengths to 80,
    // and the loop brings it to -20. A value exactly on a bound stays there. The length must be
    // positive and the values finite, or the loops may not end; slideLine() checks this first.
    if (_t > _high)
        _t -= std::floor((_t - _high) / _length) * _length;
    while (_t > _high)
        _t -= _length;
    if (_t < _low)
        _t += std::floor((_low - _t) / _length) * _length;
    while (_t < _low)
        _t += _length;
    return _t;
}

// Two colours have a tip of their own. TIP_COUNT stands for no tip, and callers must test for it
// before using the result.
eTip tipOf(cBasicItem::eItemColor _color)
{
    if (_color == cBasicItem::COLOR_1)
        return Tip_DRAGGING_ELEMENT;
    if (_color == cBasicItem::COLOR_3)
        return Tip_DRAGGING_ELEMENT_BLUE;
    return TIP_COUNT;
}

} // namespace

cDragLineItem::cDragLineItem(cView* _parent) : cRollingItem(_parent)
{
    ENGINE_TRY
        wrapPicture = new cPicture(this);
        // The highlight spans the whole line, so it hangs under the piece's parent and not under
        // the piece, which moves during the slide. That is also why it needs separate care when
        // the piece goes.
        highlightPicture = new cPicture(_parent);
    ENGINE_CATCH("cDragLineItem::cDragLineItem( cView* _parent )")
}

cDragLineItem::cDragLineItem(const cDragLineItem& _item)
    : cRollingItem(_item), direction(_item.direction), backSpeed(_item.backSpeed)
{
    // Of the drag itself only the direction and the return speed come along; a copy does not take
    // over the prototype's line. The sounds are made here and not in the other constructor, and
    // the code that plays them allows for null.
    ENGINE_TRY
        if (cGameSounds* sounds = cGameSounds::getInstance()) {
            pullDown = sounds->createSound("BonusGoldPull1", true, false);
            pullUp = sounds->createSound("BonusGoldPull2", true, false);
        }
        if (_item.wrapPicture) {
            wrapPicture = new cPicture(*_item.wrapPicture);
            wrapPicture->setParent(this);
        }
        if (cPicture* prototype = _item.getHighlightPicture()) {
            cPicture* highlight = new cPicture(*prototype);
            highlight->setParent(getParent());
            highlightPicture = highlight;
        }
    ENGINE_CATCH("cDragLineItem::cDragLineItem( const cDragLineItem& _item )")
}

cDragLineItem::~cDragLineItem() noexcept
{
    // A sound is stopped before it is deleted, so the manager is not left playing freed memory.
    // The manager itself may already be gone, in which case the sounds are just deleted.
    cSoundManager* manager = soundManager();
    for (sSound* sound : {pullDown, pullUp}) {
        if (manager)
            manager->stop(sound);
        delete sound;
    }
    // The board owns the highlight and may already have deleted it.
    if (cPicture* highlight = getHighlightPicture())
        discard(highlight);
}

cDragLineItem* cDragLineItem::clone()
{
    ENGINE_TRY
        return new cDragLineItem(*this);
    ENGINE_CATCH("cDragLineItem* cDragLineItem::clone()")
}

void cDragLineItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cRollingItem::loadXML(xml_doc);
        fromString((*xml_doc)[L"backSpeed"], backSpeed);
        iXML* child = nullptr;
        cPicture* highlight = getHighlightPicture();
        if (highlight && xml_doc->get("HighlightLine", child))
            highlight->loadXML(child);
        // The highlight stays hidden until buildLine() has a line to show it around.
        hideHighlight();
    ENGINE_CATCH("void cDragLineItem::loadXML( iXML* xml_doc )")
}

void cDragLineItem::clicked()
{
    ENGINE_TRY
        if (!isIdle() || state != DRAG_IDLE || forced || isLocked() || !isValid())
            return;
        if (isHelpActive()) {
            reshowTutorial();
        } else {
            hideHelp();
            select();
            // If the piece is already being interchanged, the press selects it but starts no drag.
            // Otherwise both cursor positions start equal, so the slide begins at 0, and the
            // direction stays open until drag() sees enough movement. The piece is busy from here
            // until clearLine() or release() frees it.
            if (getInterchanged() == 0) {
                cursorPosition = cursorPos();
                cursorStart = cursorPosition;
                direction = cBasicCell::CELL_NONE;
                startPosition = getPosition();
                state = DRAG_HELD;
                setBusy(true);
                setTask(new cTask(nullptr, &cDragLineItem::drag, &cDragLineItem::taskDragEnd, this));
            }
        }
        cRollingItem::clicked();
    ENGINE_CATCH("void cDragLineItem::clicked()")
}

// Runs as the task's step, hence the static function with the piece passed as data. Returning true
// ends the task, which happens as soon as the state is no longer DRAG_HELD or the piece has been
// forced free.
Bool cDragLineItem::drag(void* _data)
{
    cDragLineItem* self = selfOf(_data);
    if (self->forced)
        return true;
    self->cursorPosition = cursorPos();
    const Vector2 d = self->cursorPosition - self->cursorStart;
    // Once a line stands, the direction is fixed for the rest of the drag, however the cursor
    // turns. A cursor moved by (21, 3) has gone about 21.2 and is past the threshold of 20.
    if ((self->direction == cBasicCell::CELL_NONE || self->line.empty()) && d.length() > kDragStart) {
        self->direction = cCell::getDirection(d);
        self->unit = self->unitOf(self->direction);
        if (self->buildLine(self->direction)) {
            self->setLineBusy(true);
        } else {
            // A failed attempt leaves the pieces it had collected in the list. They were never
            // made busy for this drag and must not be slid or relinked later.
            self->line.clear();
            self->cellsByIndex.clear();
        }
    }
    return self->state != DRAG_HELD || self->forced;
}

Bool cDragLineItem::inLine(const cItem* _item) const
{
    return std::any_of(line.begin(), line.end(), [_item](const sLineEntry& _entry) { return _entry.item == _item; });
}

void cDragLineItem::snap(cItem* _item)
{
    // Busy while its move ends, so that the end does not send it on falling
    // into another cell or start a bounce.
    const Bool wasBusy = _item->isBusy();
    _item->setBusy(true);
    _item->finishTask();
    _item->setTask(nullptr);
    _item->stopMoving();
    _item->setBusy(wasBusy);
    if (cCell* own = _item->getCell())
        _item->setPosition(cellPosition(own));
}

// Searches against the fall direction for a piece to fill an empty cell of the line. Busy pieces
// and pieces already in the line are stepped over without ending the search. The piece returned
// may still be on its way, so walk() snaps it into place.
cItem* cDragLineItem::pull(cCell* _empty)
{
    cCellTable* table = _empty->getTable();
    if (!table)
        return nullptr;
    const eCellDirection up = cBasicCell::opposite(table->getFallDirection());
    for (cCell* from = _empty->getNeighborCell(up); from; from = from->getNeighborCell(up)) {
        cItem* candidate = itemIn(from);
        if (!candidate || candidate->isBusy() || inLine(candidate))
            continue;
        candidate->move(_empty);
        return candidate;
    }
    return nullptr;
}

// Adds the pieces on one side of the holder, numbered outwards as 1, 2, ... or -1, -2, ... by the
// sign. One obstacle fails the whole line. _stopper is set when a piece is in the way and stays
// null when a cell could not be filled; _last is the farthest cell added, or null if there was
// none.
void cDragLineItem::walk(eCellDirection _direction, Int _sign, cItem*& _stopper, cCell*& _last, Bool& _failed)
{
    Int k = 0;
    for (cCell* next = getCell()->getNeighborCell(_direction); next; next = next->getNeighborCell(_direction)) {
        cItem* x = itemIn(next);
        if (!x && !(x = pull(next))) {
            _failed = true;
            return;
        }
        // The entry below records where the piece stands, so a piece still in motion has to be put
        // on its cell first.
        if (x->getCell() && (x->isMoving() || x->isInertMoving()))
            snap(x);
        k += _sign;
        // At upgrade 0 a piece that cannot be interchanged stops the line; a higher upgrade
        // carries it along. A blocked piece stops it at any upgrade.
        if (!x->isIdle() || (!x->isInterchangeable() && getUpgrade() == 0) || x->getBlock() == BLOCK_BLOCKED) {
            _stopper = x;
            _failed = true;
            return;
        }
        line.push_back({x, x->getPosition() - startPosition, k});
        if (_sign > 0)
            forwardCount = k;
        else
            backwardCount = -k;
        cellsByIndex[k] = next;
        _last = next;
    }
}

Bool cDragLineItem::buildLine(eCellDirection _direction)
{
    ENGINE_TRY
        line.clear();
        cellsByIndex.clear();
        if (forced)
            return false;
        forwardExtent = backwardExtent = 0.0f;
        forwardCount = backwardCount = 0;
        cCell* own = getCell();
        if (!own)
            return false;
        // The holder is entry 0 and the origin for the offsets and indices of the others.
        line.push_back({this, Vector2(), 0});
        cellsByIndex[0] = own;

        Bool failed = false;
        cItem* forwardStopper = nullptr;
        cItem* backwardStopper = nullptr;
        cCell* lastAhead = nullptr;
        cCell* lastBehind = nullptr;
        // Both sides are walked even if the first fails, so that a stopper on either side can show
        // itself with a leap.
        walk(_direction, 1, forwardStopper, lastAhead, failed);
        walk(cBasicCell::opposite(_direction), -1, backwardStopper, lastBehind, failed);

        // A holder with no neighbour has nothing to slide with and fails too. Going back to
        // DRAG_IDLE here makes drag() end its task, and the pieces collected so far are set on
        // their cells and given a nudge along the line.
        if (failed || line.size() < 2) {
            state = DRAG_IDLE;
            setBusy(false);
            const Vector2 along = unitOf(_direction);
            for (const sLineEntry& entry : line) {
                if (entry.item == this)
                    continue;
                entry.item->cItem::setPosition(cellPosition(cellsByIndex[entry.index]));
                entry.item->startInertionMove(along);
            }
            if (forwardStopper)
                forwardStopper->leap();
            if (backwardStopper)
                backwardStopper->leap();
            return false;
        }

        // Half a cell is added to each side, because the extents reach to the outer edges of the
        // end cells while positions are centres. With cells of 64, two pieces ahead and one
        // behind, the extents are 128 + 32 = 160 and 64 + 32 = 96, together 256 or four cells. A
        // side without pieces has just the half cell.
        const Float h = Float(Int(cellWidth()) / 2);
        const auto extentTo = [this, h](cCell* _last) {
            cItem* last = itemIn(_last);
            return (last ? (last->getPosition() - startPosition).length() : 0.0f) + h;
        };
        forwardExtent = extentTo(lastAhead);
        backwardExtent = extentTo(lastBehind);

        if (cPicture* highlight = getHighlightPicture()) {
            Vector2 low(0.0f, 0.0f), high(0.0f, 0.0f);
            Bool first = true;
            // The box is stretched over the two end cells, which covers what lies between them. On
            // a side without pieces the holder's own cell is the end.
            for (cCell* end : {lastAhead ? lastAhead : own, lastBehind ? lastBehind : own}) {
                const Vector2 half = end->getSize() * 0.5f;
                const Vector2 centre = cellPosition(end);
                const Vector2 a = centre - half, b = centre + half;
                low = first ? a : Vector2(std::min(low.x, a.x), std::min(low.y, a.y));
                high = first ? b : Vector2(std::max(high.x, b.x), std::max(high.y, b.y));
                first = false;
            }
            highlight->setSize(high - low);
            highlight->setPosition((low + high) * 0.5f);
            highlight->show();
        }
        return true;
    ENGINE_CATCH("Bool cDragLineItem::buildLine( eCellDirection _direction )")
}

void cDragLineItem::process()
{
    ENGINE_TRY
        cRollingItem::process();
        const Float dt = frameDelta();
        if (state != DRAG_IDLE && direction != cBasicCell::CELL_NONE && !line.empty()) {
            if (state == DRAG_HELD) {
                // Only the part of the cursor's movement along the line counts: (30, 12) along (1,
                // 0) gives 30.
                offset = dot(cursorPosition - cursorStart, unit);
            } else if (state == DRAG_SETTLING && std::isfinite(offset)) {
                const Float delta = targetOffset - offset;
                const Float most = dt * backSpeed;
                // The step is cut to the distance left, so the line does not overshoot and can
                // meet the equality test below. With 10 to go and 6 allowed per frame it moves 6,
                // then 4.
                const Float step = most > std::fabs(delta) ? std::fabs(delta) : most;
                offset += (delta > 0.0f ? 1.0f : delta < 0.0f ? -1.0f : 0.0f) * step;
            }
            slideLine();
        }
        // A press that never built a line has nothing to settle and is finished right away,
        // whatever its offsets are.
        if (state == DRAG_SETTLING && (offset == targetOffset || line.empty()))
            finishReturned();
        // Comes after the slide because it compares this frame's offset with the last one and then
        // stores it for the next.
        playPullSounds(dt);
    ENGINE_CATCH("void cDragLineItem::process()")
}

Float cDragLineItem::restFor() const
{
    if (!restsAs(typeid(cDragLineItem)) || state != DRAG_IDLE)
        return 0.0f;
    const Float rest = rollingRest();
    // A pull sound left playing stops on the step after its hold runs out.
    if (soundHold > 0.0f)
        return std::min(rest, soundHold);
    const cSoundManager* manager = soundManager();
    for (const sSound* sound : {pullDown, pullUp})
        if (manager && sound && manager->isPlaying(sound))
            return 0.0f;
    return rest;
}

void cDragLineItem::slideLine()
{
    const Float length = forwardExtent + backwardExtent;
    // Nothing to wrap around, or no offset to place by: the loops below would not end.
    if (!(length > 0.0f) || cellWidth() < 1.0f || !std::isfinite(offset) || !std::isfinite(length))
        return;
    const Float h = Float(Int(cellWidth()) / 2);
    cItem* wrapItem = nullptr;
    Vector2 wrapPosition;
    for (const sLineEntry& entry : line) {
        // With extents 160 and 96 and an offset of 50, the piece that began at 128 would reach
        // 178; past 160 it wraps to 178 - 256 = -78. There it sticks out at the near end, since
        // -78 is below 32 - 96 = -64, and the wrap picture stands in for its other part at 178.
        const Float t = wrapInto(dot(entry.startOffset, unit) + offset, -backwardExtent, forwardExtent, length);
        entry.item->setPosition(startPosition + unit * t);
        // The pieces are a cell apart, so a single picture is enough. When the line rests exactly
        // on its cells both end pieces meet the test, and the first one found is used.
        if (wrapItem)
            continue;
        if (t >= forwardExtent - h) {
            wrapItem = entry.item;
            wrapPosition = startPosition + unit * (t - length);
        } else if (t <= h - backwardExtent) {
            wrapItem = entry.item;
            wrapPosition = startPosition + unit * (t + length);
        }
    }
    if (!wrapPicture)
        return;
    if (wrapItem) {
        // The look is copied anew each time, because a different piece may be crossing the end by
        // now.
        wrapPicture->copyAppearance(wrapItem);
        wrapPicture->setPosition(wrapPosition);
        wrapPicture->setAnimFrame(wrapItem->getAnimFrame());
        wrapPicture->show();
    } else {
        wrapPicture->hide();
    }
}

void cDragLineItem::playPullSounds(Float _dt)
{
    cSoundManager* manager = soundManager();
    if (manager && (pullDown || pullUp)) {
        // A falling offset plays one sound and a rising one the other, so turning back swaps them.
        // Each frame with movement sets the hold again; without movement it runs down, and then
        // both sounds stop.
        if (offset != previousOffset && state != DRAG_IDLE) {
            sSound* on = offset < previousOffset ? pullDown : pullUp;
            sSound* off = on == pullDown ? pullUp : pullDown;
            if (on && !manager->isPlaying(on)) {
                on->paused = 0;
                manager->play(on);
            }
            if (off && manager->isPlaying(off))
                manager->stop(off);
            soundHold = kSoundHold;
        } else if (soundHold <= 0.0f) {
            stopPullSounds();
        } else {
            soundHold -= _dt;
        }
    }
    previousOffset = offset;
}

void cDragLineItem::stopPullSounds()
{
    cSoundManager* manager = soundManager();
    if (!manager)
        return;
    for (sSound* sound : {pullDown, pullUp})
        if (sound && manager->isPlaying(sound))
            manager->stop(sound);
}

void cDragLineItem::unclicked()
{
    // Only a held line reacts to the release. One that is already settling carries on in
    // process().
    ENGINE_TRY
        if (state == DRAG_HELD)
            stopingDrag();
        cButtonPrototype::unclicked();
    ENGINE_CATCH("void cDragLineItem::unclicked()")
}

void cDragLineItem::stopingDrag()
{
    ENGINE_TRY
        state = DRAG_SETTLING;
        const Int w = Int(cellWidth());
        // No line (it failed, or the level's end let it go) means no slide to pay for.
        Int g = 0;
        if (w >= 1 && !line.empty() && std::isfinite(offset)) {
            // Rounds to the nearest whole cell and puts the sign back afterwards: with a width of
            // 64, an offset of 100 gives 2 cells and -90 gives -1.
            const double n = std::min(std::floor(std::fabs(double(offset)) / w + 0.5), kMostCells);
            g = Int(n) * (offset > 0.0f ? 1 : offset < 0.0f ? -1 : 0);
        }
        if (!std::isfinite(offset))
            offset = 0.0f;
        const Int count = forwardCount + backwardCount + 1;
        const auto relink = [this](const sLineEntry& _entry, Int _index) {
            // Cell and piece point at each other, so both links are changed together. The whole
            // line is relinked in one go, so that each of its cells ends up with one piece again.
            cCell* target = cellsByIndex[_index];
            target->setItem(_entry.item);
            _entry.item->setCell(target);
        };
        if (g != 0)
            for (const sLineEntry& entry : line) {
                // Shifts the index to start at 0, wraps it and shifts it back. With one piece
                // behind and two ahead, index 2 moved by 1 gives (2 + 1 + 1) % 4 = 0, which is -1,
                // the far end. The second modulo is there because % keeps a negative sign in C++.
                const Int j = ((entry.index + g + backwardCount) % count + count) % count - backwardCount;
                relink(entry, j);
            }
        // The match is looked for with the pieces already linked to their new cells, while on
        // screen they are still where the cursor left them. From upgrade 2 on the slide stands
        // without a match. A step is taken from the host only if the line really moved by a cell.
        if (getUpgrade() >= 2 || checkLineMatch()) {
            targetOffset = Float(g * w);
            if (g != 0 && iItemHost::current)
                iItemHost::current->decStep();
        } else {
            // Without a match each piece gets its old cell back, and the target of 0 lets the line
            // glide home.
            for (const sLineEntry& entry : line)
                relink(entry, entry.index);
            targetOffset = 0.0f;
        }
        hideHighlight();
    ENGINE_CATCH("void cDragLineItem::stopingDrag()")
}

Bool cDragLineItem::checkLineMatch()
{
    ENGINE_TRY
        if (line.empty())
            return false;
        // The pieces are freed for the length of the search and made busy again, since the line
        // has yet to settle. The null graph means that only the answer is wanted, and the first
        // piece with a match decides it.
        setLineBusy(false);
        Bool found = false;
        for (const sLineEntry& entry : line)
            if (entry.item->checkMatch(nullptr)) {
                found = true;
                break;
            }
        setLineBusy(true);
        return found;
    ENGINE_CATCH("Bool cDragLineItem::checkLineMatch()")
}

void cDragLineItem::finishReturned()
{
    ENGINE_TRY
        offset = 0.0f;
        state = DRAG_IDLE;
        clearLine();
    ENGINE_CATCH("void cDragLineItem::finishReturned()")
}

void cDragLineItem::clearLine()
{
    ENGINE_TRY
        const Vector2 along = direction != cBasicCell::CELL_NONE ? unit : Vector2();
        iItemHost* host = iItemHost::current;
        const eItemColor combo = host ? host->getComboColor() : COLOR_ANY;
        // The pieces must stop being busy before their matches are sought.
        setLineBusy(false);
        std::vector<cBasicMatch*> formed;
        Bool flagged = false;
        for (const sLineEntry& entry : line) {
            cItem* x = entry.item;
            if (!x->isValid())
                continue;
            if (cBasicMatch* match = x->findMatch()) {
                match->analyze();
                // Matches holding the current combo colour get their first node fixed. If none
                // does, the first match formed gets it below, so that one of them always carries
                // the mark.
                if (match->hasColor(combo)) {
                    match->setFirstNodeFixed(true);
                    flagged = true;
                }
                formed.push_back(match);
                continue;
            }
            if (cCell* own = x->getCell())
                x->cItem::setPosition(cellPosition(own));
            x->startInertionMove(along * (offset - previousOffset));
        }
        // Needed besides setLineBusy(): a press that never built a line has made the holder busy
        // but left the list empty.
        setBusy(false);
        // The line is emptied before a match is handed on, so that if this leads back to
        // afterMoved() or forceFree(), the pieces are not gone through again. Without a host each
        // match is carried out directly.
        line.clear();
        cellsByIndex.clear();
        if (formed.empty())
            return;
        if (!flagged)
            formed.front()->setFirstNodeFixed(true);
        for (cBasicMatch* match : formed) {
            if (host)
                host->addMatch(match);
            else
                match->realise();
        }
    ENGINE_CATCH("void cDragLineItem::clearLine()")
}

void cDragLineItem::taskDragEnd(void* _data)
{
    cDragLineItem* self = selfOf(_data);
    // An ordinary release leaves the state at DRAG_SETTLING, so idle with a direction set means
    // the line was given up, as after a failed build. The holder then gets the same return and
    // nudge as the others.
    if (self->direction != cBasicCell::CELL_NONE && self->state == DRAG_IDLE) {
        if (cCell* own = self->getCell())
            self->cItem::setPosition(cellPosition(own));
        self->startInertionMove(self->unit);
    }
    self->hideHighlight();
    self->stopPullSounds();
    // A press without a drag has no direction and keeps the piece selected.
    if (self->direction != cBasicCell::CELL_NONE)
        self->deselect();
}

void cDragLineItem::forceFree()
{
    // The flag comes first, so that drag() ends its task and buildLine() starts no new line.
    // clearLine() then frees the pieces in the cells they are linked to at that moment and still
    // looks for matches.
    ENGINE_TRY
        forced = true;
        clearLine();
        cRollingItem::forceFree();
    ENGINE_CATCH("void cDragLineItem::forceFree()")
}

void cDragLineItem::move()
{
    ENGINE_TRY
        cRollingItem::move();
    ENGINE_CATCH("void cDragLineItem::move()")
}

void cDragLineItem::afterMoved()
{
    // The wrap picture belongs to a slide only, so it goes once the piece has come to rest. A line
    // still held at this point is freed here.
    ENGINE_TRY
        if (wrapPicture)
            wrapPicture->hide();
        cRollingItem::afterMoved();
        if (!line.empty())
            clearLine();
    ENGINE_CATCH("void cDragLineItem::afterMoved()")
}

void cDragLineItem::afterInertionMove()
{
    ENGINE_TRY
        if (wrapPicture)
            wrapPicture->hide();
        cRollingItem::afterInertionMove();
    ENGINE_CATCH("void cDragLineItem::afterInertionMove()")
}

void cDragLineItem::release()
{
    // Leaving DRAG_HELD lets the drag task end. Unlike forceFree(), this drops the line without
    // looking for matches.
    ENGINE_TRY
        state = DRAG_IDLE;
        stopPullSounds();
        // The line's pieces must not stay busy after their holder has gone.
        setLineBusy(false);
        line.clear();
        cellsByIndex.clear();
        hideHighlight();
        cRollingItem::release();
    ENGINE_CATCH("void cDragLineItem::release()")
}

void cDragLineItem::checkTutorialShow()
{
    ENGINE_TRY
        const eTip tip = tipOf(itemColor());
        cTutorials* tutorials = cTutorials::exists() ? cTutorials::getInstance() : nullptr;
        if (tip != TIP_COUNT && tutorials && tutorials->isPossible(tip))
            tutorials->tryShowTip(tip, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cDragLineItem::checkTutorialShow()")
}

void cDragLineItem::reshowTutorial()
{
    // Shown on request, so unlike checkTutorialShow() it does not ask isPossible() first.
    ENGINE_TRY
        cRollingItem::reshowTutorial();
        const eTip tip = tipOf(itemColor());
        cTutorials* tutorials = cTutorials::exists() ? cTutorials::getInstance() : nullptr;
        if (tip != TIP_COUNT && tutorials)
            tutorials->tryShowTip(tip, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cDragLineItem::reshowTutorial()")
}

void cDragLineItem::setLineBusy(Bool _busy)
{
    // The holder is entry 0 of the line, so its own flag changes along with the others.
    for (const sLineEntry& entry : line)
        entry.item->setBusy(_busy);
}

Vector2 cDragLineItem::unitOf(eCellDirection _direction) const
{
    // The result has length 1, or is zero when there is no direction, or neither the board nor a
    // neighbouring cell gives a step. At the edge of the board the step is taken from the cell
    // behind.
    if (_direction >= cBasicCell::CELL_NONE)
        return Vector2();
    Vector2 step;
    if (cBoard::exists())
        step = cBoard::getInstance()->getDelta(_direction);
    // Without a board (or before it has its deltas) the cells' own places tell the step.
    if (step.lengthSq() <= 0.0f)
        if (cCell* own = getCell()) {
            if (cCell* next = own->getNeighborCell(_direction))
                step = cellPosition(next) - cellPosition(own);
            else if (cCell* back = own->getNeighborCell(cBasicCell::opposite(_direction)))
                step = cellPosition(own) - cellPosition(back);
        }
    const Float length = step.length();
    return length > 0.0f ? step * (1.0f / length) : Vector2();
}

Float cDragLineItem::cellWidth() const
{
    cCell* own = getCell();
    // The 0 for a piece without a cell tells slideLine() and stopingDrag() that there is nothing
    // to slide by.
    return own ? own->getSize().x : 0.0f;
}

void cDragLineItem::hideHighlight()
{
    // Asked for afresh each time, because the highlight belongs to the board and may be gone
    // before the piece.
    if (cPicture* highlight = getHighlightPicture())
        highlight->hide();
}
