/*
 * Creates a board piece from XML or as a copy of a prototype, advances it step by step and takes
 * it off the board. Requests for a delayed match, destroy or replacement set a flag and a
 * countdown; process adds up the frame time and calls the method that does the work once the wait
 * is over. The usual ending runs from match through scheduleDestroy and destroy to release, which
 * detaches the piece from its cell, the host and the tutorials. A replacement fills the cell first
 * and releases the old piece afterwards. The host, balance, player, tutorials and effects manager
 * may be absent, so each is tested before it is used.
 */
#include "Game/Board/Items/cItem.h"


#include "Common/cBalance.h"
#include "Common/cPlayer.h"
#include "Common/cResizeSinusTask.h"
#include "Effects/cComboHighlightEffect.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/BoardFlags.h"
#include "Game/Board/Items/Prizes/cPrize.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Items/iItemRegistry.h"
#include "Game/Board/cCellTable.h"
#include "Game/Board/cHelpCloud.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <sstream>

using namespace Engine;

namespace {

// Reads an attribute through the value parser, which leaves the value alone
// when the text is missing or empty.
template <class T>
T parsed(iXML* _node, const wchar_t* _name, T _current)
{
    fromString((*_node)[_name], _current);
    return _current;
}

} // namespace

cItem::cItem(cView* _parent) : cButtonPrototype(_parent)
{
    ENGINE_TRY
        shadow = new cPicture(this);
    ENGINE_CATCH("cItem::cItem( cView* _parent )")
}

// Copies settings and timed state, but starts with a fresh cAnimatedObject, so animations running
// on the source are not taken over. Members missing from this list, such as the swap partner and
// its cell, the pending replacement, fallDelay and leaving, begin at their defaults from the class
// definition. A new member that clones must inherit has to be added here by hand.
cItem::cItem(const cItem& _item)
    : cButtonPrototype(_item),
      cBasicItem(_item),
      cPersonage(_item),
      cAnimatedObject(),
      moving(_item.moving),
      moveFrom(_item.moveFrom),
      moveTo(_item.moveTo),
      moveVelocity(_item.moveVelocity),
      movingSpeed(_item.movingSpeed),
      moveAcceleration(_item.moveAcceleration),
      accelerationSpeed(_item.accelerationSpeed),
      inertionTime(_item.inertionTime),
      inertMoving(_item.inertMoving),
      inertionDirection(_item.inertionDirection),
      inertionAmplitude(_item.inertionAmplitude),
      inertionPhase(_item.inertionPhase),
      inertionPeriod(_item.inertionPeriod),
      inertionDuration(_item.inertionDuration),
      inertionWaves(_item.inertionWaves),
      eyesTime(_item.eyesTime),
      eyesDelay(_item.eyesDelay),
      eyesOpenDelay(_item.eyesOpenDelay),
      eyesCloseDelay(_item.eyesCloseDelay),
      eyesTimerOpens(_item.eyesTimerOpens),
      eyesState(_item.eyesState),
      eyesTarget(_item.eyesTarget),
      eyesAnimationTime(_item.eyesAnimationTime),
      eyesByHover(_item.eyesByHover),
      interchanged(_item.interchanged),
      interchangeTime(_item.interchangeTime),
      interchangeBackTime(_item.interchangeBackTime),
      interchangeProgress(_item.interchangeProgress),
      incorrectMoveTime(_item.incorrectMoveTime),
      incorrectMoveProgress(_item.incorrectMoveProgress),
      shaking(_item.shaking),
      shakeOrigin(_item.shakeOrigin),
      shakeOffset(_item.shakeOffset),
      shakeDelay(_item.shakeDelay),
      shakeTime(_item.shakeTime),
      shakeDuration(_item.shakeDuration),
      destroyed(_item.destroyed),
      destroyTime(_item.destroyTime),
      destroyDelay(_item.destroyDelay),
      matchPending(_item.matchPending),
      matchTime(_item.matchTime),
      matchDelay(_item.matchDelay),
      lvlUp(_item.lvlUp),
      matchLength(_item.matchLength),
      busy(_item.busy),
      selected(_item.selected),
      faceState(_item.faceState),
      scoreMultiplier(_item.scoreMultiplier)
{
    ENGINE_TRY
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                inertionTransform[r][c] = _item.inertionTransform[r][c];
        // Child views are duplicated instead of sharing the source's pointers, and each copy is
        // given this piece as its parent. Sharing them would tie two pieces to one view.
        if (_item.shadow) {
            shadow = new cPicture(*_item.shadow);
            shadow->setParent(this);
        }
        if (_item.helpCloud) {
            helpCloud = new cHelpCloud(*_item.helpCloud);
            helpCloud->setParent(this);
            // The callback datum is set again so that activating the copied cloud reaches this
            // piece and not the one it was copied from.
            helpCloud->setOnActivate(&cItem::onHelpActive, this);
        }
        if (_item.prizeView) {
            prizeView = _item.prizeView->clone();
            prizeView->setParent(this);
        }
        if (_item.leapTask) {
            leapTask = new cResizeSinusTask(*_item.leapTask);
            // A copied task would otherwise go on resizing the piece it was copied from.
            leapTask->setTarget(this);
        }
        // Comes after the children are made, because setDeep hands depths on to the shadow and the
        // prize. Called from a constructor, it runs cItem's own version even when a derived piece
        // is being built.
        setDeep(45.0f);
    ENGINE_CATCH("cItem::cItem( const cItem& _item )")
}

cItem::~cItem() noexcept
{
    cBasicCell* own = cBasicItem::getCell();
    // The cell may already hold another piece, so it is emptied only while it still points at this
    // one.
    if (own && own->getItem() == this)
        own->setItem(nullptr);
    setCell(nullptr);
    delete leapTask;
    leapTask = nullptr;
}

cItem* cItem::clone()
{
    ENGINE_TRY
        return new cItem(*this);
    ENGINE_CATCH("cItem* cItem::clone()")
}

String cItem::effectName(iXML* _node, const wchar_t* _attribute) const
{
    String name;
    // With upgrade 2 and the attribute EffectAlias, the name EffectAlias2 is tried first; if that
    // gives nothing, plain EffectAlias is read. An empty result means no effect, which
    // attachEffect answers with null.
    fromString((*_node)[WString(_attribute) + narrowToWide(toString(Int(getUpgrade())))], name);
    if (name.empty())
        fromString((*_node)[_attribute], name);
    return name;
}

cPyroEffect* cItem::attachEffect(const String& _name)
{
    if (_name.empty() || !cEffectsManager::exists())
        return nullptr;
    cPyroEffect* effect = cEffectsManager::getInstance()->createEffect<cPyroEffect>(_name);
    if (!effect)
        return nullptr;
    effect->setParent(this);
    effect->enable();
    effect->show();
    effect->start(false, 0.0f, nullptr, nullptr);
    return effect;
}

// The order matters: colour and level come first because the depth rule uses them, and the face is
// applied before the button's own keys are read, so that those keys can override it.
void cItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        // Colours and levels index the prototypes and the upgrades.
        UInt color = cBasicItem::getColor();
        DocumentNumbers::readWithin(xml_doc, L"ItemColor", color, UInt(COLOR_0), UInt(COLOR_ANY), "Item");
        cBasicItem::setColor(eItemColor(color));
        UInt level = getLevel();
        DocumentNumbers::readWithin(xml_doc, L"ItemLevel", level, UInt(LEVEL_0), UInt(LEVEL_2), "Item");
        setLevel(eItemLevel(level));
        setMulticolor(parsed<Bool>(xml_doc, L"ItemMulticolor", isMulticolor()));
        setAutoMatch(parsed<Bool>(xml_doc, L"Automachable", isAutoMatch()));

        // Without a balance the timings keep the values they already have. The XML read here does
        // not set them itself; they come from the balance's default item.
        if (const cBalance* balance = cBalance::getInstance()) {
            const sItemDefaults& defaults = balance->defaultItem;
            movingSpeed = defaults.movingSpeed;
            accelerationSpeed = defaults.accelerationSpeed;
            destroyDelay = defaults.destroyDelay;
            eyesAnimationTime = defaults.eyesAnimationTime;
            eyesOpenDelay = defaults.eyesOpenDelay;
            eyesCloseDelay = defaults.eyesCloseDelay;
            interchangeTime = defaults.interchangeTime;
            interchangeBackTime = defaults.interchangeBackTime;
            incorrectMoveTime = defaults.incorrectMoveTime;
        }

        iXML* child = nullptr;
        if (xml_doc->get("Face", child))
            faceState.loadXML(child);
        if (shadow && xml_doc->get("Shadow", child))
            shadow->loadXML(child);
        if (xml_doc->get("HelpCloud", child)) {
            helpCloud = new cHelpCloud(this);
            helpCloud->loadXML(child);
            helpCloud->setOnActivate(&cItem::onHelpActive, this);
        }
        if (xml_doc->get("ItemLeap", child)) {
            leapTask = new cResizeSinusTask(this);
            leapTask->loadXML(child);
        }
        if (xml_doc->get("OverlayEffect", child)) {
            overlayEffect = attachEffect(effectName(child, L"EffectAlias"));
            baseEffect = attachEffect(effectName(child, L"BaseEffect"));
        }
        makeFace();

        // The control reads "deep" through `setDeep`; the depth rule is applied
        // once, to the depth it read.
        plainDeep = true;
        cButtonPrototype::loadXML(xml_doc);
        plainDeep = false;
        // The picture keys start from an empty look; an element that names no
        // picture of its own keeps the face (its size stays the element's).
        if ((*xml_doc)[L"Picture"].empty() && (*xml_doc)[L"Mesh"].empty())
            static_cast<cState&>(*this) = faceState.state;
        // With plainDeep off again, this call turns the raw depth into the final one and passes it
        // to the children. A depth of 10 with colour 3 and level 1 becomes 10 + 18 + 1 = 29. Had
        // the rule already run during the read, the second pass would have given 48.
        setDeep(getDeep());
    ENGINE_CATCH("void cItem::loadXML( iXML* xml_doc )")
}

// Runs one step in a fixed order: the stale swap mark, the button, the timers, then animations and
// the task. A new task is chosen only at the end, when no other is running.
void cItem::process()
{
    ENGINE_TRY
        if (interchanged != 0 && !isInterchanging() && !isIncorrectMoving()
            && (!interchangeCell || !interchangeItem || interchangeCell->getItem() != interchangeItem)) {
            // The swap mark outlives the swap animation. It is dropped here once the partner no
            // longer stands in the remembered cell, which lets isInterchangeable accept the piece
            // again. The partner is only compared by address, never dereferenced, since it may be
            // gone by now.
            setInterchanged(0);
            interchangeCell = nullptr;
            interchangeItem = nullptr;
        }

        cButtonPrototype::process();
        // A tip that came over the hovered piece takes the pointer from it.
        if (getState() == BS_HOVER && underTip())
            unhovered();
        const Float dt = frameDelta();

        if (destroyed) {
            destroyTime += dt;
            if (destroyTime >= destroyDelay) {
                // The flag is cleared before the call because scheduleDestroy ignores requests
                // while it is set.
                destroyed = false;
                destroy();
            }
        }
        if (shaking)
            shakeProc(dt);
        // Stands after the destroy countdown, so a match that fires here starts its destroy wait
        // in the next step. With a match delay of 0.1 and a destroy delay of 0.3 the piece goes
        // after roughly 0.4.
        if (matchPending) {
            matchTime += dt;
            if (matchTime >= matchDelay) {
                matchPending = false;
                // The delays of one hit add up; the next hit starts from nothing.
                matchDelay = 0.0f;
                match();
            }
        }
        if (eyesDelay > 0.0f) {
            eyesTime += dt;
            if (eyesTime >= eyesDelay) {
                // Zero means that no eye timer is armed. It is reset before the call so that a new
                // wait set while the eyes open or close is not wiped out afterwards.
                eyesDelay = 0.0f;
                if (eyesTimerOpens)
                    openEyes();
                else
                    closeEyes();
            }
        }
        if (released) {
            replaceDelay -= dt;
            if (replaceDelay < 0.0f) {
                released = false;
                replaceBy(replaceColor, replaceLevel, replacePrize, replaceBlock);
                // The piece has been handed over and released, so it must not start animations or
                // tasks in the rest of this step.
                return;
            }
        }

        // The animation and task bases have steps of their own, which this override has to call by
        // name; leaving one out would freeze its half of the piece.
        cAnimatedObject::process();
        cPersonage::process();
        if (task)
            return;
        // At most one task is started, in order of priority: a swap, then an incorrect move, then
        // a plain move. The flags stay set while they wait, so a move requested during a swap
        // begins once the swap's task is gone.
        if (isInterchanging())
            setTask(new cTask(nullptr, &cItem::taskInterchangeProc, &cItem::taskInterchangeEnd, this));
        else if (isIncorrectMoving())
            setTask(new cTask(nullptr, &cItem::taskIncorrectProc, &cItem::taskIncorrectEnd, this));
        else if (moving)
            setTask(new cTask(&cItem::taskMovingStart, &cItem::taskMovingProc, &cItem::taskMovingEnd, this));
    ENGINE_CATCH("void cItem::process()")
}

Float cItem::restFor() const
{
    // When restsAs turns down cItem the answer is 0, the same as for a piece in motion. A derived
    // class with changes of its own has to combine them with itemRest in its own override.
    return restsAs(typeid(cItem)) ? itemRest() : 0.0f;
}

Float cItem::itemRest() const
{
    // A swap's end is taken up by the step after it; a tip that came over the
    // hovered piece takes the pointer from it on the next step.
    if (task || moving || inertMoving || shaking || interchanged != 0 || isInterchanging() || isIncorrectMoving()
        || const_cast<cItem*>(this)->isAnimated() || (getState() == BS_HOVER && underTip()))
        return 0.0f;
    // The result is the shortest of the picture's rest and the time left on each armed timer. With
    // 0.1 of a 0.3 destroy delay used up and 0.5 left for the eyes, the timers limit it to 0.2. A
    // timed state added to process needs a matching line here, or the piece could sleep past its
    // deadline.
    Float rest = pictureRest();
    if (destroyed)
        rest = std::min(rest, destroyDelay - destroyTime);
    if (matchPending)
        rest = std::min(rest, matchDelay - matchTime);
    if (eyesDelay > 0.0f)
        rest = std::min(rest, eyesDelay - eyesTime);
    // The replacement comes once its delay is past, not on it.
    if (released)
        rest = std::min(rest, replaceDelay);
    return rest;
}

// Works through the prize, the score, a possible upgrade and the fall delay of the piece above
// before it releases this one. The upgrade path returns early because replaceBy does the releasing
// itself.
void cItem::destroy()
{
    ENGINE_TRY
        if (prizeView)
            prizeView->destroy();

        iItemHost* host = iItemHost::current;
        cCell* own = getCell();
        // Only an unblocked piece that was not matched scores here; match sets the matched flag
        // before it schedules the destroy, so matched pieces skip this. The multiplier counts
        // extra shares: a base score of 50 with a multiplier of 2 gives 50 * 3 = 150, and a
        // multiplier of 0 leaves 50.
        if (!isMatched() && getBlock() == BLOCK_FREE && host && cBalance::exists()) {
            const ULong score = cBalance::getInstance()->getMatchScore(getLevel(), getUpgrade())
                              * ULong(scoreMultiplier + 1);
            host->addScore(Long(score));
            host->showSingleScores(0, score, own ? cellPosition(own) : getPosition());
        }

        // A non-zero lvlUp turns the destroy into a change of level: the new level is the current
        // one plus lvlUp, in the same colour, with no prize and no block. If the sum is not above
        // zero, or the host does not offer that level in this colour, the piece is removed in the
        // ordinary way.
        if (lvlUp != 0 && own && !leaving) {
            const Int level = Int(getLevel()) + lvlUp;
            if (level > 0 && host && host->isItemAvailable(itemColor(), eItemLevel(level))) {
                if (level == LEVEL_2)
                    host->putMaximumUpdate(itemColor());
                replaceBy(itemColor(), eItemLevel(level), PRIZE_NONE, BLOCK_FREE);
                return;
            }
        }

        if (own && own->getTable() && host) {
            // The neighbour against the fall direction is the piece that will drop into the gap.
            // Its delay grows with its column: column 3 and a host delay of 0.05 give 0.15, so the
            // columns start falling one after another.
            const eCellDirection up = cBasicCell::opposite(own->getTable()->getFallDirection());
            cBasicCell* above = own->getNeighbor(up);
            if (above && above->getItem())
                if (cItem* item = dynamic_cast<cItem*>(above->getItem()))
                    item->setFallDelay(Float(above->getCol()) * host->getCalFallDelay());
        }
        release();
    ENGINE_CATCH("void cItem::destroy()")
}

void cItem::release()
{
    ENGINE_TRY
        if (leaving)
            return;
        // Set before anything else is called, so that a handler which comes back to release, or to
        // replaceBy, finds the piece already leaving and returns at once.
        leaving = true;
        const cViewRef<cItem> self(this);
        cBasicCell* own = cBasicItem::getCell();
        // After replaceBy the cell normally holds the successor already. Clearing it without this
        // check would throw the new piece out of the grid.
        if (own && own->getItem() == this)
            own->setItem(nullptr);
        setCell(nullptr);
        deselect();
        if (iItemHost::current)
            iItemHost::current->removeItem(this);
        // Drops the static reference, so a piece on its way out no longer counts as the one freed
        // during this move.
        if (lastFreedItem.holds(this))
            lastFreedItem = nullptr;
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->forgetItem(this);
        // The handlers above may have deleted the piece.
        if (!self.alive())
            return;
        hide();
        disable();
        discard(this);
    ENGINE_CATCH("void cItem::release()")
}

void cItem::replaceBy(const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                      const eItemBlock& _block)
{
    ENGINE_TRY
        // A piece that stands in no cell has no place to hand over; making one
        // anyway would leave a live piece outside the grid.
        cCell* own = getCell();
        if (!own || leaving)
            return;
        // The cell is filled before the old piece lets go of it. Without a host no successor is
        // made, yet the old piece is still released.
        if (iItemHost::current)
            iItemHost::current->fillCell(own, _color, _level, _prize, _block);
        release();
    ENGINE_CATCH("void cItem::replaceBy( const eItemColor& _color, const eItemLevel& _level, const eItemPrize& "
                 "_prize, const eItemBlock& _block )")
}

void cItem::scheduleReplace(const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                            const eItemBlock& _block, const Float& _delay)
{
    if (released)
        return;
    stirBoard();
    replaceColor = _color;
    replaceLevel = _level;
    replacePrize = _prize;
    replaceBlock = _block;
    replaceDelay = _delay;
    released = true;
}

// Marks the piece and starts the destroy countdown; nothing is removed here. The zero delay adds
// nothing, so the piece stays for the destroyDelay it already has.
void cItem::match()
{
    ENGINE_TRY
        setMatched(true);
        setMatching(true);
        // Notes on the player that a piece freed from its lock in this move was also matched. The
        // setter runs only while the player's flag is still off.
        if (lastFreedItem.holds(this))
            if (cPlayer* player = cPlayer::getInstance())
                if (!player->isFreeCatchedWithOneMove())
                    player->setFreeCatchedWithOneMove(true);
        scheduleDestroy(0.0f);
    ENGINE_CATCH("void cItem::match()")
}

void cItem::match(const Float& _delay)
{
    ENGINE_TRY
        stirBoard();
        setMatched(true);
        setMatching(true);
        // A repeated call restarts the clock and also lengthens the wait. A delay of 0.2 followed
        // 0.15 later by one of 0.1 makes a wait of 0.3 from the second call, so the match comes
        // 0.45 after the first. A delay of zero or less adds nothing and, with no earlier wait,
        // matches in the next step.
        matchTime = 0.0f;
        if (_delay > 0.0f)
            matchDelay += _delay;
        matchPending = true;
    ENGINE_CATCH("void cItem::match( const Float& _delay )")
}

void cItem::scheduleDestroy(const Float& _delay)
{
    // The first request wins: while a countdown runs, later calls neither restart it nor extend
    // it.
    if (destroyed)
        return;
    stirBoard();
    destroyTime = 0.0f;
    destroyed = true;
    // The delay comes on top of the standing destroyDelay: 0.3 plus a request of 0.2 waits 0.5.
    if (_delay > 0.0f)
        destroyDelay += _delay;
}

// The children receive the same coordinates as the piece itself. A further child view that is
// placed this way needs its own line here, or it stays behind when the piece moves.
void cItem::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        cButtonPrototype::setPosition(_position);
        if (shadow)
            shadow->setPosition(_position);
        if (prizeView)
            prizeView->setPosition(_position);
        if (touchEffect)
            touchEffect->setPosition(_position);
        if (overlayEffect)
            overlayEffect->setPosition(_position);
        if (baseEffect)
            baseEffect->setPosition(_position);
    ENGINE_CATCH("void cItem::setPosition( const Vector2& _position )")
}

void cItem::setPositionBase(const Vector2& _position) { setPosition(_position); }

void cItem::setDeep(const Float& _deep)
{
    ENGINE_TRY
        if (plainDeep) {
            cButtonPrototype::setDeep(_deep);
            return;
        }
        // The offset is added on every call, so callers pass a base depth, not the result of
        // getDeep. With levels counted from 0 to 2, one colour's pieces, shadows and overlays span
        // from 1 below its base to 4 above it, and the step of 6 keeps neighbouring colours from
        // overlapping.
        cButtonPrototype::setDeep(_deep + Float(cBasicItem::getColor()) * 6.0f + Float(getLevel()));
        const Float d = getDeep();
        if (shadow)
            shadow->setDeep(d - 1.0f);
        if (prizeView)
            prizeView->setDeep(d);
        if (overlayEffect)
            overlayEffect->setDeep(d + 2.0f);
    ENGINE_CATCH("void cItem::setDeep( const Float& _deep )")
}

void cItem::setAnimFrame(UInt _frame)
{
    ENGINE_TRY
        cButtonPrototype::setAnimFrame(_frame);
        if (prizeView)
            prizeView->setAnimFrame(_frame);
    ENGINE_CATCH("void cItem::setAnimFrame( const UInt& _frame )")
}

void cItem::setRenderType(const UInt& _value)
{
    ENGINE_TRY
        cButtonPrototype::setRenderType(_value);
        if (shadow)
            shadow->setRenderType(_value);
    ENGINE_CATCH("void cItem::setRenderType( const ULong& _value )")
}

// The reference narrows the piece to its cState base, so the comparison and the assignment touch
// the visual state alone. The size is applied only along with a changed state; a look that differs
// in nothing but size returns false.
Bool cItem::setState(const cStoredState& _state)
{
    ENGINE_TRY
        cState& own = *this;
        if (!(own != _state.state))
            return false;
        own = _state.state;
        setSize(_state.size);
        setChanged();
        return true;
    ENGINE_CATCH("Bool cItem::setState( const cStoredState& _state )")
}

void cItem::makeFace()
{
    ENGINE_TRY
        setState(faceState);
        if (prizeView)
            prizeView->makeFace();
    ENGINE_CATCH("void cItem::makeFace()")
}

Bool cItem::canShowTutorial() { return isIdle() && isValid() && !canFall(); }

void cItem::checkTutorialShow()
{
    ENGINE_TRY
        iItemHost* host = iItemHost::current;
        // A crystal makes its prize leap when the host agrees to show the tip. A key instead
        // points the cage tip at the nearest locked piece, and nothing is shown if there is none
        // or the tip is not possible now.
        if (getPrize() == PRIZE_CRYSTAL) {
            // The stand-in tutorial manager never holds an open tip.
            if (host && host->showCrystalTip() && prizeView)
                leapPrize();
        } else if (getPrize() == PRIZE_KEY) {
            cTutorials* tutorials = cTutorials::getInstance();
            if (tutorials && host && tutorials->isPossible(Tip_CAGE_ELEMENT))
                if (cItem* locked = host->getNearestLockedItem(getPosition()))
                    tutorials->tryShowTip(Tip_CAGE_ELEMENT, locked, getPosition(), false);
        }
    ENGINE_CATCH("void cItem::checkTutorialShow()")
}

Bool cItem::isHelpActive() const { return helpCloud && helpCloud->isActive(); }

void cItem::hideHelp()
{
    if (helpCloud)
        helpCloud->deactive();
}

void cItem::reshowTutorial() { hideHelp(); }

void cItem::onHelpActive(void* _data)
{
    // The datum has to be stored as a cItem pointer. The class has several bases, so a pointer to
    // one of them passed through void could come back as a wrong address.
    if (_data)
        static_cast<cItem*>(_data)->reshowTutorial();
}

void cItem::recordFreed() { lastFreedItem = this; }

// A piece counting down to its destroy or replacement still stands in its cell but no longer
// counts as valid, which also rules it out for a swap.
Bool cItem::isValid() const { return !destroyed && !released && !busy && cBasicItem::isValid(); }

// The flags first, the walk down the column last: the move search asks this
// of every piece many times over.
Bool cItem::isIdle() const
{
    return enableFlag && !busy && !destroyed && !moving && !shaking && !inertMoving && !released && !isMatching()
        && !isInterchanging() && !isIncorrectMoving() && !const_cast<cItem*>(this)->isAnimated() && !canFall();
}

// Stricter than isIdle about the piece itself: a leftover swap mark, a running task, a pending
// match or the matched flag also count. It leaves out canFall, because that depends on the cells
// around the piece.
Bool cItem::isStill() const
{
    return enableFlag && !busy && !destroyed && !moving && !shaking && !inertMoving && !released && !matchPending
        && interchanged == 0 && !isInterchanging() && !isIncorrectMoving() && !isMatching() && !isMatched() && !task
        && !const_cast<cItem*>(this)->isAnimated();
}

void cItem::disabled()
{
    stirBoard();
    // A piece out of play (its board sliding away under the pause menu) lets
    // go of the pointer: it is hovered again only if the pointer is on it when
    // it comes back, and its cloud, open or counting down, closes meanwhile.
    if (getState() == BS_HOVER)
        unhovered();
    else if (helpCloud && (helpCloud->getRemainingDelay() > 0.0f || helpCloud->isVisible()))
        hideHelp();
    cButtonPrototype::disabled();
}

void cItem::setTask(cTask* _task)
{
    stirBoard();
    cPersonage::setTask(_task);
}

void cItem::startAnimation(cAnimationTask* _task)
{
    stirBoard();
    cAnimatedObject::startAnimation(_task);
}

Bool cItem::isInterchangeable() const
{
    // The swap mark is tested on its own because isIdle looks only at the swap's progress, and the
    // mark can remain after the progress has reached its end.
    return getBlock() == BLOCK_FREE && interchanged == 0 && isValid() && isIdle();
}

Bool cItem::isMatchable() const
{
    if (destroyed || busy || shaking || inertMoving || released || interchanged != 0 || isInterchanging()
        || isIncorrectMoving() || !cBasicItem::isMatchable() || const_cast<cItem*>(this)->isAnimated() || canFall())
        return false;
    // The key the open tip points at stays put until the player has read it.
    const cTutorials* tutorials = cTutorials::getInstance();
    return getPrize() != PRIZE_KEY || !tutorials || !tutorials->isFollowing(this);
}

// The cast is unchecked, so a cItem may only ever be placed in a cCell.
cCell* cItem::getCell() const { return static_cast<cCell*>(cBasicItem::getCell()); }

cItem* cItem::getNeighborItem(const eCellDirection& _direction) const
{
    // A neighbour that is not a cItem comes back as null, just like an absent one, so callers need
    // a single test.
    return dynamic_cast<cItem*>(cBasicItem::getNeighborItem(_direction));
}

String cItem::_toString() const
{
    ENGINE_TRY
        std::ostringstream text;
        text << cBasicItem::_toString() << ", I-ed: " << interchanged << ", I-ing: " << isInterchanging()
             << ", Busy: " << busy << ", D-ed: " << destroyed << ", Moving: " << moving << ", Shaking: " << shaking
             << ", InertM-ing: " << inertMoving << ", IncorM-ing: " << isIncorrectMoving() << ", R-ed: " << released
             << ", A-ed: " << const_cast<cItem*>(this)->isAnimated() << ", CanFall: " << canFall()
             << ", LvlUp: " << lvlUp << ", Task: " << (task != nullptr);
        return text.str();
    ENGINE_CATCH("const String cItem::_toString() const")
}

const Bool& cItem::isBusy() const { return busy; }
void cItem::setBusy(const Bool& _value)
{
    // Stirs on a change in either direction, while writing the same value again leaves a resting
    // board asleep.
    if (_value != busy)
        stirBoard();
    busy = _value;
}
const Int& cItem::getInterchanged() const { return interchanged; }
void cItem::setInterchanged(const Int& _value)
{
    // Only setting the mark stirs the board; clearing it can only bring the piece closer to being
    // still.
    if (_value != 0)
        stirBoard();
    interchanged = _value;
}
const Bool& cItem::isDestroyed() const { return destroyed; }
const Bool& cItem::isMoving() const { return moving; }
const Bool& cItem::isInertMoving() const { return inertMoving; }
const Bool& cItem::isShaking() const { return shaking; }
const Bool& cItem::isSelected() const { return selected; }
const Bool& cItem::isReleased() const { return released; }
// Progress below 1 means a swap is running and 1 means none, which is why the member starts at
// 1.0. The incorrect move follows the same convention.
Bool cItem::isInterchanging() const { return interchangeProgress < 1.0f; }
Bool cItem::isIncorrectMoving() const { return incorrectMoveProgress < 1.0f; }
const Int& cItem::getLvlUp() const { return lvlUp; }
void cItem::setLvlUp(const Int& _value) { lvlUp = _value; }
const Int& cItem::getMatchLength() const { return matchLength; }
void cItem::setMatchLength(const Int& _value) { matchLength = _value; }
const Float& cItem::getMovingSpeed() const { return movingSpeed; }
void cItem::setMovingSpeed(const Float& _value) { movingSpeed = _value; }
cPrize* cItem::getPrizeView() const { return prizeView; }
// Stores the pointer and nothing more: the earlier prize, and the new one's parent, position and
// depth, are left to the caller.
void cItem::setPrizeView(cPrize* _prize) { prizeView = _prize; }
const Float& cItem::getFallDelay() const { return fallDelay; }
void cItem::setFallDelay(const Float& _value) { fallDelay = _value; }
const Int& cItem::getScoreMultiplier() const { return scoreMultiplier; }
void cItem::setScoreMultiplier(const Int& _value) { scoreMultiplier = _value; }

void cItem::adoptHelpCloud(const cItem& _prototype)
{
    if (!_prototype.helpCloud || helpCloud)
        return;
    helpCloud = new cHelpCloud(*_prototype.helpCloud);
    helpCloud->setParent(this);
    helpCloud->setOnActivate(&cItem::onHelpActive, this);
}

std::vector<cItem*> cItem::getBoardItems() const
{
    if (iItemRegistry::current)
        return iItemRegistry::current->getLiveItems();
    std::vector<cItem*> items;
    if (cCell* own = getCell())
        if (cCellTable* table = own->getTable())
            for (cBasicCell* cell : table->getCells())
                if (cItem* item = dynamic_cast<cItem*>(cell->getItem()))
                    items.push_back(item);
    return items;
}
