/*
 * Runs the turn of a snake that stays in its cell while a spark walks the selected path.
 * waitNext() sets a task that ends when a step is queued or the selection is over; its end calls
 * stepOn(), which extends the trail, takes a piece back or finishes the turn. sendCursor() flies
 * the spark, and its arrival lays or removes a pair of bolts and waits again. previousItem and
 * currentItem must be set before the spark leaves, because createBolt() reads them on arrival.
 */
#include "Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"

#include "Common/cGameSounds.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Matches/cElectroSnakeMatch.h"
#include "Game/Board/Matches/cMatchGraph.h"
#include "Game/Board/Matches/cTypicalMatch.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/xml/ValueParsers.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

namespace {

// Null while no effects manager exists; callers then go on without the effect.
cEffectsManager* effects() { return cEffectsManager::exists() ? cEffectsManager::getInstance() : nullptr; }

template <class T>
T* makeEffect(const char* _id)
{
    cEffectsManager* registry = effects();
    return registry ? registry->createEffect<T>(_id) : nullptr;
}

void startPiece(cPyroEffect* _piece)
{
    _piece->show();
    _piece->enable();
    _piece->start(false, 0.0f, nullptr, nullptr);
}

} // namespace

cElectroSnakeItem::cElectroSnakeItem(cView* _parent) : cSnakeItem(_parent)
{
    ENGINE_TRY
        if (cEffectsManager* registry = effects()) {
            registry->prepareEffect<cSpark>("ElectroSnakeCursor");
            registry->prepareEffect<cPyroEffect>("ElectroSnakeTail");
            registry->prepareEffect<cPyroEffect>("ElectroSnakeTailBridge");
        }
    ENGINE_CATCH("cElectroSnakeItem::cElectroSnakeItem( cView* _parent )")
}

cElectroSnakeItem::cElectroSnakeItem(const cElectroSnakeItem& _item)
    : cSnakeItem(_item),
      previousItem(_item.previousItem),
      currentItem(_item.currentItem),
      firstTail(_item.firstTail),
      cursorSpeed(_item.cursorSpeed)
{
    ENGINE_TRY
        if (cGameSounds* sounds = cGameSounds::getInstance())
            dragSound = sounds->createSound("LightningDraging", true, false);
    ENGINE_CATCH("cElectroSnakeItem::cElectroSnakeItem( const cElectroSnakeItem& _item )")
}

// The destructor is noexcept, so an exception leaving discard() would end the program; the empty
// catch stops it here.
cElectroSnakeItem::~cElectroSnakeItem() noexcept
{
    bolts.clear();
    // The first tail has no item to go with: it would burn on under the effects' root.
    try {
        if (cPyroEffect* tail = firstTail.get())
            discard(tail);
    } catch (...) {
    }
}

cElectroSnakeItem* cElectroSnakeItem::clone()
{
    ENGINE_TRY
        return new cElectroSnakeItem(*this);
    ENGINE_CATCH("cElectroSnakeItem* cElectroSnakeItem::clone()")
}

void cElectroSnakeItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cSnakeItem::loadXML(xml_doc);
        // Parsed into a local, so a rejected value never reaches the member: with 0 or -5 in the
        // file the speed stays as it was, 1000 by default.
        Float speed = cursorSpeed;
        fromString((*xml_doc)[L"CursorSpeed"], speed);
        // A spark that never moves would never arrive and hold the snake forever.
        if (speed > 0.0f)
            cursorSpeed = speed;
    ENGINE_CATCH("void cElectroSnakeItem::loadXML( iXML* xml_doc )")
}

Float cElectroSnakeItem::restFor() const
{
    return restsAs(typeid(cElectroSnakeItem)) ? snakeRest() : 0.0f;
}

void cElectroSnakeItem::checkTutorialShow()
{
    ENGINE_TRY
        cSnakeItem::checkTutorialShow();
        cTutorials* tutorials = cTutorials::getInstance();
        if (tutorials && tutorials->isPossible(Tip_ELECTROSHAKE_ELEMENT))
            tutorials->tryShowTip(Tip_ELECTROSHAKE_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cElectroSnakeItem::checkTutorialShow()")
}

// Shows the tip on request: unlike checkTutorialShow() it does not ask isPossible() first, and it
// passes true as the last argument.
void cElectroSnakeItem::reshowTutorial()
{
    ENGINE_TRY
        cSnakeItem::reshowTutorial();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_ELECTROSHAKE_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cElectroSnakeItem::reshowTutorial()")
}

void cElectroSnakeItem::forceFree()
{
    ENGINE_TRY
        cSnakeItem::forceFree();
    ENGINE_CATCH("void cElectroSnakeItem::forceFree()")
}

Bool cElectroSnakeItem::canCreepOn(const cItem& _item)
{
    // The qualified call reads the colour as cBasicItem defines it, even where a derived piece
    // overrides getColor().
    const eItemColor color = _item.cBasicItem::getColor();
    return _item.isIdle() && _item.isValid() && _item.isMatchable() && !_item.isMatched()
        && (color == COLOR_3 || color == COLOR_5);
}

void cElectroSnakeItem::waitNext()
{
    ENGINE_TRY
        setEyesState(true);
        makeFace();
        const UInt frames = getFramesCount();
        // The last frame: 7 of 8. With no frames the test avoids 0 - 1, which would wrap to a huge
        // unsigned number.
        setAnimFrame(frames > 0 ? frames - 1 : 0);
        // The spark is made at the first wait of a turn and reused until the turn ends; if none
        // could be made, the next wait tries again.
        if (!cursor) {
            cursor = makeEffect<cSpark>("ElectroSnakeCursor");
            if (cursor) {
                // The arrival callbacks receive just the spark and find the snake through its
                // parent, so this link must stay while the spark flies.
                cursor->setParent(this);
                cursor->show();
                cursor->setPosition(getPosition());
                cursor->start(false, 0.0f, nullptr, nullptr);
            }
        }
        setTask(new cTask(nullptr, &cElectroSnakeItem::taskWaitProc, &cElectroSnakeItem::taskWaitEnd, this));
    ENGINE_CATCH("void cElectroSnakeItem::waitNext()")
}

Bool cElectroSnakeItem::taskWaitProc(void* _data)
{
    const cElectroSnakeItem* snake = static_cast<const cElectroSnakeItem*>(_data);
    // Steps still queued at release are walked first, since stepOn() finishes the turn only once
    // the path is empty.
    return !snake->path.empty() || !snake->selecting;
}

void cElectroSnakeItem::taskWaitEnd(void* _data)
{
    ENGINE_TRY
        static_cast<cElectroSnakeItem*>(_data)->stepOn();
    ENGINE_CATCH("void cElectroSnakeItem::taskWaitEnd( void* _data )")
}

// Takes one decision per wait. An empty path means the selection is over: a trail of two or more
// becomes a match, a shorter one just ends. Otherwise the front of the path is a piece already
// walked, the snake itself, a piece it can creep on, or something it cannot enter.
void cElectroSnakeItem::stepOn()
{
    if (path.empty()) {
        if (trail.size() > 1) {
            if (cPyroEffect* tail = firstTail.get())
                discard(tail);
            firstTail = BoltRef();
            matchSelected();
        } else
            endQuietly();
        return;
    }
    deselect();
    validateSelected();
    // Tested again after the two calls above, because front() must not be called on an empty path.
    if (path.empty()) {
        waitNext();
        return;
    }
    cItem* next = path.front().get();
    // Walking back takes one piece off per round. The wanted piece is not popped from the path
    // here: with the trail snake, A, B and A in front, this round removes B and sends the spark to
    // A.
    if (contains(trail, next)) {
        cItem* last = trail.back().get();
        trail.pop_back();
        if (last && last != this) {
            last->closeEyes();
            last->setMatching(false);
        }
        currentItem = trail.empty() ? ItemRef(this) : trail.back();
        // Cleared because no bolt is laid on the way back; the next step forward sets it again
        // from currentItem.
        previousItem = ItemRef();
        sendCursor(currentItem, &cElectroSnakeItem::onBoltBackMoved);
    } else if (next == this) {
        // The snake opens its own trail. The spark is already on it, so there is no flight and no
        // bolt, but as currentItem it becomes the anchor of the first bolt.
        path.pop_front();
        trail.push_back(this);
        setMatching(true);
        previousItem = currentItem;
        currentItem = this;
        waitNext();
    } else if (next && canCreepOn(*next)) {
        path.pop_front();
        trail.push_back(next);
        next->openEyes();
        next->setMatching(true);
        previousItem = currentItem;
        currentItem = next;
        sendCursor(next, &cElectroSnakeItem::onBoltMoved);
    } else {
        // The piece cannot be entered, or is gone. The rest of the path is dropped and its end set
        // back to the last piece still alive, or to the snake.
        pathEnd = alive(currentItem) ? currentItem : ItemRef(this);
        path.clear();
        waitNext();
    }
}

void cElectroSnakeItem::sendCursor(const ItemRef& _item, void (*_arrived)(cSpark*))
{
    if (!cursor) {
        // No spark to wait for: the arrival happens at once.
        if (_arrived == &cElectroSnakeItem::onBoltMoved)
            createBolt();
        else
            deleteBolt();
        waitNext();
        return;
    }
    cItem* item = _item.get();
    cCell* cell = item ? item->getCell() : nullptr;
    // An item with a cell is met at that cell, and a snake without one at its own position. If the
    // item is gone, the spark is sent to where it already is, so the arrival callback still has a
    // flight to end.
    const Vector2 target = cell ? cellPosition(cell) : item == this ? getPosition() : cursor->getPosition();
    cursor->moveTo(target, cursorSpeed, 0.0f, _arrived);
}

void cElectroSnakeItem::onBoltMoved(cSpark* _cursor)
{
    ENGINE_TRY
        cElectroSnakeItem* snake = dynamic_cast<cElectroSnakeItem*>(_cursor->getParent());
        if (!snake)
            return;
        snake->createBolt();
        snake->waitNext();
    ENGINE_CATCH("void cElectroSnakeItem::onBoltMoved( cDynamicControl<cPyroEffect>* _cursor )")
}

void cElectroSnakeItem::onBoltBackMoved(cSpark* _cursor)
{
    ENGINE_TRY
        cElectroSnakeItem* snake = dynamic_cast<cElectroSnakeItem*>(_cursor->getParent());
        if (!snake)
            return;
        snake->deleteBolt();
        snake->waitNext();
    ENGINE_CATCH("void cElectroSnakeItem::onBoltBackMoved( cDynamicControl<cPyroEffect>* _cursor )")
}

// Adds exactly two entries to bolts, a tail and then a bridge, even when an effect could not be
// made and the entry is null. deleteBolt() relies on this and removes two per step.
void cElectroSnakeItem::createBolt()
{
    ENGINE_TRY
        cItem* anchor = previousItem.get();
        cPyroEffect* tail = makeEffect<cPyroEffect>("ElectroSnakeTail");
        if (tail) {
            if (anchor) {
                tail->setParent(anchor);
                tail->setPosition(anchor->getPosition());
            } else {
                tail->setPosition(getPosition());
                // Without an anchor the tail hangs from no piece, so firstTail keeps hold of it
                // for a later discard; an older one is dropped first.
                if (cPyroEffect* old = firstTail.get())
                    discard(old);
                firstTail = tail;
            }
            startPiece(tail);
        }
        bolts.push_back(tail);
        cItem* current = currentItem.get();
        if (!current) {
            // The target piece is gone, so there is nothing to bridge to. The tail is entered
            // twice to keep the pair complete.
            bolts.push_back(tail);
            return;
        }
        cPyroEffect* bridge = makeEffect<cPyroEffect>("ElectroSnakeTailBridge");
        if (bridge) {
            const Vector2 from = tail ? tail->getPosition() : anchor ? anchor->getPosition() : getPosition();
            // Half the way to the next piece: from (100, 100) to (180, 100) it is (40, 0), which
            // puts the bridge at (140, 100).
            const Vector2 half = (current->getPosition() - from) * 0.5f;
            if (tail)
                bridge->setParent(tail);
            else if (anchor)
                bridge->setParent(anchor);
            // One direction step is worth 90 degrees. Direction 1 gives 180 on a straight board
            // and 135 on a diagonal one.
            bridge->setAngle(90.0f * Float(cCell::getDirection(half)) + (cCell::diagonal ? 45.0f : 90.0f));
            bridge->setPosition(from + half);
            startPiece(bridge);
        }
        bolts.push_back(bridge);
    ENGINE_CATCH("void cElectroSnakeItem::createBolt()")
}

void cElectroSnakeItem::deleteBolt()
{
    ENGINE_TRY
        if (bolts.size() < 2)
            return;
        // The bridge was pushed last, so it comes off first and its tail second. The references
        // are copied before the pops that remove them from the vector.
        const BoltRef last = bolts.back();
        bolts.pop_back();
        const BoltRef before = bolts.back();
        bolts.pop_back();
        if (before == firstTail)
            firstTail = BoltRef();
        // A piece whose item died went with it.
        if (cPyroEffect* bolt = last.get())
            discard(bolt);
        // The two are equal when createBolt() entered the tail twice; the comparison prevents a
        // second discard.
        if (cPyroEffect* bolt = before.get(); bolt && before != last)
            discard(bolt);
    ENGINE_CATCH("void cElectroSnakeItem::deleteBolt()")
}

void cElectroSnakeItem::endQuietly()
{
    if (cursor) {
        discard(cursor);
        // Reset so that waitNext() makes a new spark in the next turn.
        cursor = nullptr;
    }
    // The trail can hold the snake itself, which is skipped here and released below; pieces that
    // died have an empty reference.
    for (const ItemRef& held : trail)
        if (cItem* item = held.get(); item && item != this) {
            item->setMatching(false);
            item->setDeep(45.0f);
        }
    setMatching(false);
    setBusy(false);
    setDeep(45.0f);
    trail.clear();
    path.clear();
    selecting = false;
}

void cElectroSnakeItem::matchSelected()
{
    ENGINE_TRY
        iItemHost* host = iItemHost::current;
        cBasicMatch* made = host ? host->createMatch("ElectroSnakeMatch") : nullptr;
        if (!made) {
            // Without a match the turn must still end, or the snake stays busy.
            endQuietly();
            return;
        }
        // The move is counted only once a match exists, so a turn that ends quietly costs nothing.
        host->decStep();
        chainTrailInto(*made);
        if (cElectroSnakeMatch* electro = dynamic_cast<cElectroSnakeMatch*>(made)) {
            electro->setDragon(this);
            electro->setLevel(getUpgrade());
        }
        // These passes need the pieces already chained into the match. They swap the matching mark
        // for the matched one and make the pieces busy before the host receives the match.
        made->forEach(cMatchGraph::eachMatchingDisable);
        made->forEach(cMatchGraph::eachMatchedEnable);
        made->forEach(cTypicalMatch::eachBusyEnable);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playIfNotPlaying("LightningExplode", 0, 2);
        host->addMatch(made);
        // The match holds the pieces from here on; an empty trail and path leave nothing of this
        // turn for the next one.
        path.clear();
        trail.clear();
        selecting = false;
    ENGINE_CATCH("void cElectroSnakeItem::matchSelected()")
}
