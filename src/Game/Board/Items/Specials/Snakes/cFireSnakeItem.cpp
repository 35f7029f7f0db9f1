/*
 * Moves a snake's head along the selected path, eating piece by piece. A wait task ends in
 * stepOn(), which picks the next piece; eatForward() or eatBack() chooses a direction,
 * rotatingPrepare() turns the head, and eatStart() sets a task that moves it each frame and then
 * waits again. The flag eat decides whether a turn leads to another bite or to closeRun(). Tail
 * pieces are laid in groups of three, except for the single start piece of the first step. The two
 * smokes repeat the head's position, depth, frame and look, and may be absent.
 */
#include "Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"

#include "Common/cGameSounds.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cEatenItemEffect.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Matches/cDragonMatch.h"
#include "Game/Board/Matches/cMatchGraph.h"
#include "Game/Board/Matches/cTypicalMatch.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

namespace {

cEffectsManager* effects() { return cEffectsManager::exists() ? cEffectsManager::getInstance() : nullptr; }

cPyroEffect* firePiece(const char* _id)
{
    cEffectsManager* registry = effects();
    return registry ? registry->createEffect<cPyroEffect>(_id) : nullptr;
}

void startPiece(cPyroEffect* _piece)
{
    _piece->show();
    _piece->enable();
    _piece->start(false, 0.0f, nullptr, nullptr);
}

// Does nothing when the view is already gone. The reference itself is not reset, so a caller that
// keeps it has to clear it.
template <class T>
void drop(const cViewRef<T>& _piece)
{
    if (T* view = _piece.get())
        discard(view);
}

} // namespace

cFireSnakeItem::cFireSnakeItem(cView* _parent) : cSnakeItem(_parent)
{
    ENGINE_TRY
        eatenEffect = new cEatenItemEffect(_parent);
        // The smokes hang from the snake, while the eaten effect hangs from the snake's parent;
        // that is why the destructor drops the effect and not the smokes.
        leftSmoke = new cSmoke(this);
        rightSmoke = new cSmoke(this);
        if (cEffectsManager* registry = effects())
            for (const char* id : {"DragonTailBack", "DragonStart", "DragonTail", "DragonTailBridge"})
                registry->prepareEffect<cPyroEffect>(id);
    ENGINE_CATCH("cFireSnakeItem::cFireSnakeItem( cView* _parent )")
}

// Copies the settings and the state of the eating run, but neither the tail nor the start piece:
// those belong to the run of the source.
cFireSnakeItem::cFireSnakeItem(const cFireSnakeItem& _item)
    : cSnakeItem(_item),
      eat(_item.eat),
      eatReversed(_item.eatReversed),
      eatDirection(_item.eatDirection),
      nextDirection(_item.nextDirection),
      mirrored(_item.mirrored),
      mirrorChanged(_item.mirrorChanged),
      rotateFromAngle(_item.rotateFromAngle),
      rotateDelta(_item.rotateDelta),
      eatingState(_item.eatingState),
      rotateOnState(_item.rotateOnState),
      rotateOffState(_item.rotateOffState),
      rotateOnTime(_item.rotateOnTime),
      rotateOffTime(_item.rotateOffTime),
      rotateAroundTime(_item.rotateAroundTime),
      eatTime(_item.eatTime),
      previousItem(_item.previousItem),
      currentItem(_item.currentItem),
      backwards(_item.backwards)
{
    ENGINE_TRY
        if (cEatenItemEffect* eaten = _item.eatenEffect.get())
            eatenEffect = new cEatenItemEffect(*eaten);
        // Only an upgraded snake gets smokes of its own, so the methods below test both pointers
        // before use.
        if (getUpgrade() > 0 && _item.leftSmoke && _item.rightSmoke) {
            leftSmoke = new cSmoke(*_item.leftSmoke);
            rightSmoke = new cSmoke(*_item.rightSmoke);
            leftSmoke->setParent(this);
            rightSmoke->setParent(this);
            startSmokes();
        }
        // Set again after the smokes exist, because these setters also pass the position, depth
        // and frame on to them.
        setPosition(_item.getPosition());
        setDeep(_item.getDeep());
        setAnimFrame(const_cast<cFireSnakeItem&>(_item).getAnimFrame());
    ENGINE_CATCH("cFireSnakeItem::cFireSnakeItem( const cFireSnakeItem& _item )")
}

// Nothing may leave a noexcept destructor, or the program ends; errors from the discards are
// swallowed.
cFireSnakeItem::~cFireSnakeItem() noexcept
{
    try {
        drop(startEffect);
        // Never shown; it lives under the board, not under the piece.
        drop(eatenEffect);
    } catch (...) {
    }
}

cFireSnakeItem* cFireSnakeItem::clone()
{
    ENGINE_TRY
        return new cFireSnakeItem(*this);
    ENGINE_CATCH("cFireSnakeItem* cFireSnakeItem::clone()")
}

void cFireSnakeItem::startSmokes()
{
    for (cSmoke* smoke : {leftSmoke, rightSmoke})
        if (smoke)
            smoke->start(false, 0.0f, nullptr, nullptr);
}

void cFireSnakeItem::placeSmokes()
{
    for (cSmoke* smoke : {leftSmoke, rightSmoke})
        if (smoke)
            smoke->setPosition(getPosition());
}

void cFireSnakeItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        iXML* node = nullptr;
        if (leftSmoke && xml_doc->get("LeftSmoke", node))
            leftSmoke->loadXML(node);
        if (rightSmoke && xml_doc->get("RightSmoke", node))
            rightSmoke->loadXML(node);
        startSmokes();
        cSnakeItem::loadXML(xml_doc);
        UInt direction = UInt(eatDirection);
        fromString((*xml_doc)[L"InitEatDirection"], direction);
        // 0 to 3 are directions and 4 means none yet, which rotatingPrepare() handles. Anything
        // larger becomes 3: a 7 in the file gives 3, while a 4 is kept.
        eatDirection = direction > 4 ? 3 : Int(direction);
        fromString((*xml_doc)[L"RotateOnTime"], rotateOnTime);
        fromString((*xml_doc)[L"RotateOffTime"], rotateOffTime);
        fromString((*xml_doc)[L"RotateAroundTime"], rotateAroundTime);
        Float time = eatTime;
        fromString((*xml_doc)[L"EatTime"], time);
        // A step of no time would never be timed; the default stays.
        if (time > 0.0f)
            eatTime = time;
        if (xml_doc->get("Eating", node))
            eatingState.loadXML(node);
        if (xml_doc->get("RotateOn", node))
            rotateOnState.loadXML(node);
        if (xml_doc->get("RotateOff", node))
            rotateOffState.loadXML(node);
        if (cEatenItemEffect* eaten = eatenEffect.get(); eaten && xml_doc->get("EatenEffect", node))
            eaten->loadXML(node);
        // Setting the snake's own values once more brings the freshly loaded smokes to its
        // position, depth and frame.
        setPosition(getPosition());
        setDeep(getDeep());
        setAnimFrame(getAnimFrame());
    ENGINE_CATCH("void cFireSnakeItem::loadXML( iXML* xml_doc )")
}

// While the snake creeps, the cSnakeItem version is bypassed and the position goes straight to
// cItem. The smokes follow in both cases.
void cFireSnakeItem::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        if (isCreeping())
            cItem::setPosition(_position);
        else
            cSnakeItem::setPosition(_position);
        placeSmokes();
    ENGINE_CATCH("void cFireSnakeItem::setPosition( const Vector2& _position )")
}

void cFireSnakeItem::setPositionBase(const Vector2& _position)
{
    ENGINE_TRY
        cSnakeItem::setPositionBase(_position);
        // closeRun() returns the head to its cell through this method, so the smokes have to be
        // moved here too.
        placeSmokes();
    ENGINE_CATCH("void cFireSnakeItem::setPositionBase( const Vector2& _position )")
}

void cFireSnakeItem::setAnimFrame(UInt _frame)
{
    ENGINE_TRY
        cSnakeItem::setAnimFrame(_frame);
        // Read back instead of using the argument, so the smokes get the frame the snake really
        // shows after the base class has handled it.
        const UInt frame = getAnimFrame();
        for (cSmoke* smoke : {leftSmoke, rightSmoke})
            if (smoke)
                smoke->setEffectFrame(frame);
    ENGINE_CATCH("void cFireSnakeItem::setAnimFrame( const UInt& frame )")
}

void cFireSnakeItem::setDeep(const Float& _deep)
{
    ENGINE_TRY
        cSnakeItem::setDeep(_deep);
        for (cSmoke* smoke : {leftSmoke, rightSmoke})
            if (smoke)
                smoke->setDeep(getDeep());
    ENGINE_CATCH("void cFireSnakeItem::setDeep( const Float& deep )")
}

void cFireSnakeItem::makeFace()
{
    cSnakeItem::makeFace();
    // The smokes number their groups like the looks of the piece: 0 vertical, 1 horizontal, 2
    // face, and 3 for eating, set in makeEating(). Their documents must keep that order.
    for (cSmoke* smoke : {leftSmoke, rightSmoke})
        if (smoke)
            smoke->setGroup(2);
}

void cFireSnakeItem::makeHorizontal()
{
    cSnakeItem::makeHorizontal();
    for (cSmoke* smoke : {leftSmoke, rightSmoke})
        if (smoke)
            smoke->setGroup(1);
}

void cFireSnakeItem::makeVertical()
{
    cSnakeItem::makeVertical();
    for (cSmoke* smoke : {leftSmoke, rightSmoke})
        if (smoke)
            smoke->setGroup(0);
}

void cFireSnakeItem::makeEating()
{
    setState(eatingState);
    for (cSmoke* smoke : {leftSmoke, rightSmoke})
        if (smoke)
            smoke->setGroup(3);
}

void cFireSnakeItem::checkTutorialShow()
{
    ENGINE_TRY
        cTutorials* tutorials = cTutorials::getInstance();
        // Not tried again once the tip is done; reshowTutorial() leaves this test out.
        if (tutorials && !tutorials->isDone(Tip_SHAKE_ELEMENT))
            tutorials->tryShowTip(Tip_SHAKE_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cFireSnakeItem::checkTutorialShow()")
}

void cFireSnakeItem::reshowTutorial()
{
    ENGINE_TRY
        cSnakeItem::reshowTutorial();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_SHAKE_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cFireSnakeItem::reshowTutorial()")
}

void cFireSnakeItem::forceFree()
{
    ENGINE_TRY
        cSnakeItem::forceFree();
    ENGINE_CATCH("void cFireSnakeItem::forceFree()")
}

void cFireSnakeItem::destroy()
{
    ENGINE_TRY
        cSnakeItem::destroy();
    ENGINE_CATCH("void cFireSnakeItem::destroy()")
}

Float cFireSnakeItem::restFor() const
{
    return restsAs(typeid(cFireSnakeItem)) ? snakeRest() : 0.0f;
}

String cFireSnakeItem::_toString() const { return cSnakeItem::_toString() + ", Eat: " + (eat ? "1" : "0"); }

Bool cFireSnakeItem::canCreepOn(const cItem& _item)
{
    // Asks cBasicItem directly, so an override of getColor() in a special piece has no say here.
    const eItemColor color = _item.cBasicItem::getColor();
    return _item.isIdle() && _item.isValid() && _item.isMatchable() && !_item.isMatched()
        && (color == COLOR_2 || color == COLOR_4);
}

void cFireSnakeItem::waitNext()
{
    ENGINE_TRY
        setTask(new cTask(nullptr, &cFireSnakeItem::taskWaitNextProc, &cFireSnakeItem::taskWaitNextEnd, this));
    ENGINE_CATCH("void cFireSnakeItem::waitNext()")
}

Bool cFireSnakeItem::taskWaitNextProc(void* _data)
{
    const cFireSnakeItem* dragon = static_cast<const cFireSnakeItem*>(_data);
    // Releasing the drag does not cut the run short: queued steps are eaten first, and only an
    // empty path leads to the end of the run.
    return !dragon->path.empty() || !dragon->selecting;
}

void cFireSnakeItem::taskWaitNextEnd(void* _data)
{
    ENGINE_TRY
        static_cast<cFireSnakeItem*>(_data)->stepOn();
    ENGINE_CATCH("void cFireSnakeItem::taskWaitNextEnd( void* _data )")
}

// Decides what follows each wait. With an empty path the run ends, either back at rest or in a
// match. Otherwise the front of the path is a piece to return to, the snake itself, a piece to
// eat, or one that cannot be entered.
void cFireSnakeItem::stepOn()
{
    if (path.empty()) {
        // With eat off, rotatingProc() goes to closeRun() instead of starting another bite.
        eat = false;
        if (trail.size() <= 1) {
            // 3 is the direction of rest: the head turns to it, and the same call then closes the
            // run. removeTail() finds no group of three for so short a trail and drops the start
            // piece.
            nextDirection = 3;
            rotatingPrepare();
            removeTail();
        } else {
            drop(startEffect);
            startEffect = PieceRef();
            showEaten();
            matchSelected();
            removeTail();
        }
        return;
    }
    deselect();
    validateSelected();
    // The calls above come between the first test and front(), which needs a path that is not
    // empty.
    if (path.empty()) {
        waitNext();
        return;
    }
    cItem* next = path.front().get();
    if (contains(trail, next)) {
        cItem* last = trail.back().get();
        // One piece is given back per round, and the piece to return to stays in the path.
        // taskEatProc() counts on this when it allows one remaining entry on the way back.
        trail.pop_back();
        if (last && last != this) {
            last->closeEyes();
            last->setMatching(false);
            last->setDeep(45.0f);
        }
        // Going back past the first entry makes the snake itself the target.
        currentItem = trail.empty() ? ItemRef(this) : trail.back();
        previousItem = ItemRef();
        eat = true;
        eatBack(currentItem.get());
    } else if (next == this) {
        // The head already stands here, so the step only enters the snake in the trail and makes
        // it the previous piece of the first bite.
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
        // Pieces in the trail are kept at depth 100; giving them back or closing the run returns
        // them to 45.
        next->setDeep(100.0f);
        previousItem = currentItem;
        currentItem = next;
        eat = true;
        eatForward(next);
    } else {
        // A piece that cannot be entered ends the path at the last living piece, or at the snake,
        // and the run waits for new steps.
        pathEnd = alive(currentItem) ? currentItem : ItemRef(this);
        path.clear();
        waitNext();
    }
}

void cFireSnakeItem::eatForward(cItem* _item)
{
    backwards = false;
    // Measured from the head, not from the previous piece. A zero difference has no direction, so
    // the last one is kept.
    const Vector2 delta = _item->getPosition() - getPosition();
    if (!(delta == Vector2()))
        nextDirection = cCell::getDirection(delta);
    rotatingPrepare();
    // The move has already begun inside rotatingPrepare(). The tail can still be laid afterwards
    // because it is placed by the cell and the trail pieces and not by the moving head.
    createTail();
}

void cFireSnakeItem::eatBack(cItem* _item)
{
    backwards = true;
    // The piece gone meanwhile: the head turns back towards its own cell.
    const Vector2 delta = _item ? _item->getPosition() - getPosition() : Vector2();
    // The head backs up, so it faces away from the piece it returns to: a target in direction 0
    // gives 2, and one in direction 3 gives 1.
    if (!(delta == Vector2()))
        nextDirection = (Int(cCell::getDirection(delta)) + 2) % 4;
    else if ((!_item || _item == this) && getCell()) {
        // Points from the own cell to the head, which is the same sense as the reversed direction
        // above. A head standing on its cell keeps its direction.
        const Vector2 away = getPosition() - cellPosition(getCell());
        if (!(away == Vector2()))
            nextDirection = cCell::getDirection(away);
    }
    rotatingPrepare();
    removeTail();
}

// Turns the head at once, with no task of its own, and then goes on through rotatingProc(). That
// last call is made even when the direction is unchanged, since it starts the bite or closes the
// run.
void cFireSnakeItem::rotatingPrepare()
{
    ENGINE_TRY
        if (nextDirection >= 0 && nextDirection < 4 && eatDirection != nextDirection) {
            rotateFromAngle = getAngle();
            // Directions 1 and 2 are drawn with the picture mirrored, 0 and 3 without.
            const Bool mirror = nextDirection == 1 || nextDirection == 2;
            mirrorChanged = mirror != mirrored;
            mirrored = mirror;
            // With no direction yet the head takes the new one as its starting point, so the angle
            // stays and at most the mirroring changes.
            if (eatDirection == 4)
                eatDirection = nextDirection;
            const Int c = eatDirection;
            rotateDelta = 0.0f;
            // A step up in direction turns by -90 degrees and a step down by 90, with 3 and 0 as
            // neighbours. A half turn stays at 0: opposite directions differ in mirroring, so the
            // flip alone does it.
            if (nextDirection == (c + 1) % 4)
                rotateDelta = -90.0f;
            else if (nextDirection == (c + 3) % 4)
                rotateDelta = 90.0f;
            // A flipped picture turns the other way. From 3 to 0 the mirroring stays and the turn
            // is -90; from 0 to 1 it changes and the turn becomes 90.
            if (mirrorChanged)
                rotateDelta = -rotateDelta;
            eatDirection = nextDirection;
            if (getInverceX() != mirrored)
                setInverceX(mirrored);
            setAngle(rotateFromAngle + rotateDelta);
        }
        rotatingProc();
    ENGINE_CATCH("void cFireSnakeItem::rotatingPrepare()")
}

void cFireSnakeItem::rotatingProc()
{
    if (eat)
        eatStart();
    else
        closeRun();
}

// Frees the pieces and the snake without a match and restores the look at rest. It serves both a
// run that was walked back and one whose match could not be made.
void cFireSnakeItem::closeRun()
{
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
    makeHorizontal();
    setAnimPos(0.0f);
    setEyesState(true);
    // The head may have travelled away during the run, so it is put back on its own cell; without
    // a cell it stays where it is.
    if (cCell* own = getCell())
        setPositionBase(cellPosition(own));
}

void cFireSnakeItem::eatStart()
{
    makeEating();
    setAnimLoop(false);
    // The bite opens in half the time of the move, which leaves the other half for closing: with
    // an eatTime of 0.4 the animation lasts 0.2.
    setAnimLength(eatTime * 0.5f);
    cItem* current = currentItem.get();
    cCell* cell = current ? current->getCell() : nullptr;
    // If the piece or its cell is gone, the target is the present position, so the task finds the
    // distance already zero and the run goes on.
    startMove(cell ? cellPosition(cell) : getPosition(), eatTime);
    eatReversed = false;
    setTask(new cTask(nullptr, &cFireSnakeItem::taskEatProc, &cFireSnakeItem::taskEatEnd, this));
}

Bool cFireSnakeItem::taskEatProc(void* _data)
{
    ENGINE_TRY
        cFireSnakeItem* dragon = static_cast<cFireSnakeItem*>(_data);
        const Float dt = frameDelta();
        // The mouth closes only after opening fully and with no further bite queued. Forward, the
        // current piece has left the path, so it must be empty; backwards, the target is still in
        // it, so one entry is allowed. Otherwise the mouth stays open for the next piece.
        if (!dragon->eatReversed && dragon->getAnimLength() <= dragon->getAnimPos()
            && (dragon->path.empty() || (dragon->backwards && dragon->path.size() == 1)))
            dragon->eatReversed = true;
        dragon->addAnimPos(dragon->eatReversed ? -dt : dt);
        dragon->movingProc(dt);
        // Compares the squared distance, so the head counts as arrived within about 0.03 units and
        // need not hit the target exactly.
        return (dragon->getPosition() - dragon->moveTarget).lengthSq() < 0.001f;
    ENGINE_CATCH("Bool cFireSnakeItem::taskEatProc( void* _data )")
}

void cFireSnakeItem::taskEatEnd(void* _data)
{
    ENGINE_TRY
        static_cast<cFireSnakeItem*>(_data)->waitNext();
    ENGINE_CATCH("void cFireSnakeItem::taskEatEnd( void* _data )")
}

void cFireSnakeItem::createTail()
{
    ENGINE_TRY
        cItem* previous = previousItem.get();
        cItem* current = currentItem.get();
        // The first bite leaves the snake's own cell and gets one start piece, halfway to the
        // eaten piece. It is held in startEffect and not in tail, so that the groups of three
        // there stay whole.
        if (!previous || previous == this) {
            drop(startEffect);
            startEffect = PieceRef();
            cPyroEffect* start = firePiece("DragonStart");
            if (start) {
                const Vector2 own = getCell() ? cellPosition(getCell()) : getPosition();
                const Vector2 to = current ? current->getPosition() : own;
                start->setPosition((own + to) * 0.5f);
                startPiece(start);
            }
            startEffect = start;
            return;
        }
        cPyroEffect* back = firePiece("DragonTailBack");
        cPyroEffect* body = nullptr;
        cPyroEffect* bridge = nullptr;
        if (back) {
            // The back hangs from the piece just left, and the body and bridge hang from the back,
            // so the group is tied to that piece.
            back->setParent(previous);
            back->setPosition(previous->getPosition());
            startPiece(back);
            body = firePiece("DragonTail");
            if (body) {
                body->setParent(back);
                body->setPosition(back->getPosition());
                startPiece(body);
            }
            bridge = firePiece("DragonTailBridge");
            if (bridge) {
                bridge->setParent(back);
                const Vector2 to = current ? current->getPosition() : back->getPosition();
                // The midpoint between the two pieces: (100, 100) and (180, 100) give (140, 100).
                bridge->setPosition((back->getPosition() + to) * 0.5f);
                startPiece(bridge);
            }
        }
        // Three entries are pushed even when some are null, because removeTail() takes off three
        // at a time.
        tail.push_back(back);
        tail.push_back(body);
        tail.push_back(bridge);
    ENGINE_CATCH("void cFireSnakeItem::createTail()")
}

// Undoes the latest createTail(). After two bites the first call drops the group of three, and the
// next one finds fewer than three entries and drops the start piece.
void cFireSnakeItem::removeTail()
{
    ENGINE_TRY
        if (tail.size() >= 3) {
            PieceRef pieces[3];
            for (PieceRef& piece : pieces) {
                piece = tail.back();
                tail.pop_back();
            }
            for (int i = 0; i < 3; ++i) {
                // Looks for the same reference among the entries before this one, so that no view
                // is discarded twice.
                const Bool seen = std::find(pieces, pieces + i, pieces[i]) != pieces + i;
                if (!seen)
                    drop(pieces[i]);
            }
            return;
        }
        drop(startEffect);
        startEffect = PieceRef();
    ENGINE_CATCH("void cFireSnakeItem::removeTail()")
}

void cFireSnakeItem::showEaten()
{
    if (cItem* current = currentItem.get())
        current->show();
}

void cFireSnakeItem::matchSelected()
{
    // stepOn() comes here only with a longer trail; for another caller a lone snake makes no match
    // and the selection is simply cleared.
    ENGINE_TRY
        if (trail.size() <= 1) {
            path.clear();
            trail.clear();
            selecting = false;
            return;
        }
        iItemHost* host = iItemHost::current;
        cBasicMatch* made = host ? host->createMatch("DragonMatch") : nullptr;
        if (!made) {
            // Without a match the run must still end, or the dragon stays busy.
            closeRun();
            return;
        }
        // Counted after the match is known to exist, so a failed one costs no move.
        host->decStep();
        chainTrailInto(*made);
        if (cDragonMatch* dragon = dynamic_cast<cDragonMatch*>(made)) {
            dragon->setLevel(getUpgrade());
            dragon->setDragon(this);
        }
        // The pieces have to be in the match before these passes, which replace the matching mark
        // with the matched one and make them busy. The host gets the match only after that.
        made->forEach(cMatchGraph::eachMatchingDisable);
        made->forEach(cMatchGraph::eachMatchedEnable);
        made->forEach(cTypicalMatch::eachBusyEnable);
        setBusy(true);
        setMatched(true);
        setMatching(false);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playIfNotPlaying("BonusRedDragonExplode", 0, 2);
        host->addMatch(made);
        // The match has the pieces now, so the snake lets go of its trail and path and ends the
        // selection.
        path.clear();
        trail.clear();
        selecting = false;
    ENGINE_CATCH("void cFireSnakeItem::matchSelected()")
}
