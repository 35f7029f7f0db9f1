#pragma once
// The visible piece on the board: a picture that behaves as a button, carries
// the grid state of a piece and animates itself. It runs one task at a time
// (move, bounce, swap, incorrect-move wait) through its personage and any
// number of animation tasks (the leap) through its animated-object base; its
// timed states (delayed destroy, delayed match, eyes timer, delayed
// replacement, shake) count down inside its own `process`. Its shadow, prize,
// touch highlight, particle effects and help cloud are child views that follow
// its position and depth.
//
// The board builds one prototype per item file and puts clones of them into
// cells; a piece leaves through `destroy`, which ends in `release`, and is
// deleted after the frame.

#include "Common/cAnimatedObject.h"
#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/Items/cStoredState.h"
#include "Game/Board/cCell.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPersonage.h"
#include "engine/Ui/cViewRef.h"

class cPrize;
class cHelpCloud;
class cResizeSinusTask;
class cComboHighlightEffect;
class cGameSounds;
namespace Engine {
class cPyroEffect;
}

class cItem : public Engine::cButtonPrototype, public cBasicItem, public Engine::cPersonage, public cAnimatedObject {
public:
    using cBasicItem::match;
    using Engine::cButtonPrototype::setState;

    // A prototype under the parent, with a shadow picture of its own and no depth.
    explicit cItem(Engine::cView* _parent);
    // A piece made from a prototype: see `clone`.
    cItem(const cItem& _item);
    ~cItem() noexcept override;

    // One call through any base runs the whole step once.
    void process() override;
    // Moves while a task, an animation, a shake or a swap runs; its timed
    // states (a delayed destroy, match or replacement, the eyes' wait) are deadlines.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;
    void setPosition(const Engine::Vector2& _position) override;
    void setRenderType(const Engine::UInt& _value) override;
    void setAnimFrame(Engine::UInt _frame) override;
    // The given depth plus six per colour and one per level.
    void setDeep(const Engine::Float& _deep) override;
    void clicked() override;
    void disabled() override;
    void hovered() override;
    // Whether an open tip's panel or button covers the pointer.
    static Engine::Bool underTip();
    void unhovered() override;

    virtual const Engine::Bool& isBusy() const;
    virtual void setBusy(const Engine::Bool& _value);
    virtual const Engine::Int& getInterchanged() const;
    virtual void setInterchanged(const Engine::Int& _value);
    virtual const Engine::Bool& isDestroyed() const;
    virtual const Engine::Bool& isMoving() const;
    virtual const Engine::Bool& isInertMoving() const;
    virtual const Engine::Bool& isShaking() const;
    virtual const Engine::Bool& isSelected() const;
    // Declares the eyes open or closed without an animation.
    virtual void setEyesState(const Engine::Bool& _open);
    virtual const Engine::Bool& getEyesTarget() const;
    virtual const Engine::Bool& getEyesState() const;
    // A delayed replacement is pending.
    virtual const Engine::Bool& isReleased() const;
    virtual Engine::Bool isInterchanging() const;
    virtual Engine::Bool isIncorrectMoving() const;
    // Nothing of the piece's own is under way: no task, move, swap, shake,
    // animation, timer or match. A piece that is not still wakes a board at rest
    // in each of its steps; where the piece stands is the cells' to tell.
    // Whatever makes a piece stop being still stirs the board as it happens,
    // so that a board at rest never asks its pieces this frame by frame.
    virtual Engine::Bool isStill() const;
    virtual Engine::Bool canShowTutorial();
    virtual void checkTutorialShow();
    virtual void stopMoving();
    virtual const Engine::Int& getLvlUp() const;
    virtual void setLvlUp(const Engine::Int& _value);
    virtual const Engine::Int& getMatchLength() const;
    virtual void setMatchLength(const Engine::Int& _value);
    virtual const Engine::Float& getMovingSpeed() const;
    virtual void setMovingSpeed(const Engine::Float& _value);
    virtual cPrize* getPrizeView() const;
    virtual void setPrizeView(cPrize* _prize);
    virtual const Engine::Float& getFallDelay() const;
    virtual void setFallDelay(const Engine::Float& _value);
    // A position without the extras a derived class adds to `setPosition`.
    virtual void setPositionBase(const Engine::Vector2& _position);
    // The cell rectangle around the item, edges included.
    Engine::Bool pointInRect(const Engine::Vector2& _point) override;
    // Swaps with a neighbour; true when the swap started.
    virtual Engine::Bool interchange(cItem& _partner);
    virtual void interchangedBy(cItem& _initiator);
    virtual Engine::Bool uninterchange();
    virtual Engine::Bool uninterchangedBy(cItem& _initiator);
    virtual void onInterchanged();
    virtual void leap();
    virtual void scheduleDestroy(const Engine::Float& _delay);
    // Ends every interaction at once (the level is over).
    virtual void forceFree();
    // Out along the offset and back within the time, after the delay.
    virtual void shake(const Engine::Vector2& _offset, const Engine::Float& _time, const Engine::Float& _delay);
    virtual void shakeProc(const Engine::Float& _dt);
    virtual void shakeEnd();
    virtual void move(const Engine::Vector2 _position);
    virtual void move(cCell* _cell);
    // Back to the item's own cell, when idle.
    virtual void move();
    virtual void afterMoved();
    virtual void startInertionMove(const Engine::Vector2& _direction);
    virtual void afterInertionMove();
    virtual void incorrectMove();
    virtual void onIncorrectMoved();
    // A match takes the item after the delay; delays of repeated calls add up.
    virtual void match(const Engine::Float& _delay);
    // Ignored while a replacement is pending.
    virtual void scheduleReplace(const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                                 const eItemBlock& _block, const Engine::Float& _delay);
    virtual void openEyes();
    // A delay of 0 or less draws one from the open-delay range.
    virtual void delayOpenEyes(const Engine::Float& _delay);
    virtual void closeEyes();
    // A delay of 0 or less draws one from the close-delay range.
    virtual void delayCloseEyes(const Engine::Float& _delay);
    virtual void afterEyes(const Engine::Bool& _opened);
    virtual void select();
    virtual void deselect();
    // The touch highlight fades in or out; made on the first use.
    virtual void highlight(const Engine::Bool& _on);
    virtual cItem* clone();
    virtual void makeFace();
    // Takes the look's visual state and size; true when the look changed.
    virtual Engine::Bool setState(const cStoredState& _state);
    virtual void recordFreed();
    virtual void leapPrize();
    virtual const Engine::Int& getScoreMultiplier() const;
    virtual void setScoreMultiplier(const Engine::Int& _value);
    virtual Engine::Bool isHelpActive() const;
    virtual void hideHelp();
    virtual void reshowTutorial();

    // A piece that starts a task (a move, a swap, a bounce, its eyes) or an
    // animation (a leap) wakes a board at rest, as do its timed states below
    // (a shake, a delayed destroy, match or replacement) and `setBusy`.
    void setTask(Engine::cTask* _task) override;
    void startAnimation(cAnimationTask* _task) override;
    void release() override;
    void destroy() override;
    void match() override;
    void replaceBy(const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                   const eItemBlock& _block) override;
    Engine::Bool checkMatch(cMatchGraph* _graph) override;
    Engine::UInt continueMatch(const eCellDirection& _direction, cBasicItem* _from, cMatchGraph& _graph) override;
    cBasicMatch* createMatch() override;
    Engine::Bool canFall() const override;
    Engine::Bool fall() override;
    Engine::Bool isMatchable() const override;
    Engine::Bool isInterchangeable() const override;
    Engine::Bool isValid() const override;
    Engine::Bool isIdle() const override;
    Engine::String _toString() const override;
    cCell* getCell() const override;
    cItem* getNeighborItem(const eCellDirection& _direction) const override;

    static void onHelpActive(void* _data);
    static void playMoveSound(cGameSounds* _sounds);
    static void playFalldownSound(cGameSounds* _sounds);

    // The item last freed from a lock during the current move. Held with its
    // serial: a piece made later at a freed one's address is not taken for it.
    static inline Engine::cViewRef<cItem> lastFreedItem;
    // The piece the pointer hovers; cleared as it leaves, and gone with it
    // when it is freed. Neighbours' hit tests share their edges: on an edge or
    // a corner the first piece hovered keeps the pointer.
    static inline Engine::cViewRef<cItem> pointerPiece;

    // Read-only views for the board, the effects and the tests.
    Engine::cPicture* getShadow() const { return shadow; }
    cHelpCloud* getHelpCloud() const { return helpCloud; }
    Engine::cPyroEffect* getOverlayEffect() const { return overlayEffect; }
    Engine::cPyroEffect* getBaseEffect() const { return baseEffect; }
    cResizeSinusTask* getLeapTask() const { return leapTask; }
    const cStoredState& getFaceState() const { return faceState; }
    Engine::Bool hasTask() const { return task != nullptr; }
    Engine::Float getDestroyDelay() const { return destroyDelay; }
    Engine::Float getInterchangeTime() const { return interchangeTime; }
    Engine::Float getInterchangeBackTime() const { return interchangeBackTime; }
    Engine::Float getIncorrectMoveTime() const { return incorrectMoveTime; }
    Engine::Float getAccelerationSpeed() const { return accelerationSpeed; }
    void setAccelerationSpeed(Engine::Float _value) { accelerationSpeed = _value; }
    Engine::Float getEyesAnimationTime() const { return eyesAnimationTime; }
    const Engine::Vector2& getEyesOpenDelay() const { return eyesOpenDelay; }
    const Engine::Vector2& getEyesCloseDelay() const { return eyesCloseDelay; }
    Engine::Bool isMatchPending() const { return matchPending; }
    Engine::Float getMatchDelay() const { return matchDelay; }
    Engine::Float getEyesDelay() const { return eyesDelay; }
    Engine::Float getEyesTime() const { return eyesTime; }
    cComboHighlightEffect* getTouchEffect() const { return touchEffect; }
    const Engine::Vector2& getMoveVelocity() const { return moveVelocity; }
    cItem* getInterchangeItem() const { return interchangeItem; }
    cCell* getInterchangeCell() const { return interchangeCell; }
    // `release` has run: the piece is leaving the board.
    Engine::Bool isLeaving() const { return leaving; }

protected:
    // The partner of a swap hears of it before the swap's match search runs;
    // `interchangedBy` only comes once the matches are handed over.
    virtual void beforeInterchangedBy(cItem& _initiator);
    // The swap's match search, run while the two stand swapped; true when
    // anything matched (the move is then counted).
    Engine::Bool queueSwapMatches(cItem& _partner);
    // Every piece on the board: the registry's live pieces, or without one the
    // pieces standing in this piece's cell table.
    std::vector<cItem*> getBoardItems() const;

    // Task procedures; the datum is the item.
    static void taskMovingStart(void* _data);
    static Engine::Bool taskMovingProc(void* _data);
    static void taskMovingEnd(void* _data);
    static void taskPositionMovingEnd(void* _data);
    static Engine::Bool taskInertionMoveProc(void* _data);
    static void taskInertionMoveEnd(void* _data);
    static Engine::Bool taskInterchangeProc(void* _data);
    static void taskInterchangeEnd(void* _data);
    static Engine::Bool taskIncorrectProc(void* _data);
    static void taskIncorrectEnd(void* _data);
    static Engine::Bool taskEyesProc(void* _data);
    static void taskEyesEnd(void* _data);

    // What the piece's own step changes next, for `restFor` of this class and those built on it.
    Engine::Float itemRest() const;
    // The position and the changed flag of the cell the item stands on.
    static Engine::Vector2 cellPosition(const cCell* _cell);
    // The grid state's own accessors; the control's share their names.
    eItemColor itemColor() const { return cBasicItem::getColor(); }
    void setMovingTask(Engine::cTask::fEnd _end);
    // The item's own enabled flag, not its parents'.
    Engine::Bool ownEnabled() const { return enableFlag; }

    Engine::Bool moving = false;
    Engine::Vector2 moveFrom;
    Engine::Vector2 moveTo;
    Engine::Vector2 moveVelocity;
    Engine::Float movingSpeed = 600.0f;
    Engine::Vector2 moveAcceleration;
    Engine::Float accelerationSpeed = 5000.0f;
    Engine::Float inertionTime = 0.0f;
    Engine::Bool inertMoving = false;
    Engine::Vector2 inertionDirection;
    Engine::Float inertionAmplitude = 30.0f;
    Engine::Float inertionPhase = 0.0f;
    Engine::Float inertionPeriod = 0.0f;
    Engine::Float inertionDuration = 0.4f;
    Engine::Float inertionWaves = 1.0f;
    Engine::Float inertionTransform[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    Engine::Float eyesTime = 0.0f;
    Engine::Float eyesDelay = 0.0f;
    Engine::Vector2 eyesOpenDelay;
    Engine::Vector2 eyesCloseDelay;
    Engine::Bool eyesTimerOpens = false;
    Engine::Bool eyesState = false;
    Engine::Bool eyesTarget = false;
    Engine::Float eyesAnimationTime = 0.0f;
    Engine::Bool eyesByHover = false;
    Engine::Int interchanged = 0;
    cItem* interchangeItem = nullptr;
    cCell* interchangeCell = nullptr;
    Engine::Float interchangeTime = 0.2f;
    Engine::Float interchangeBackTime = 0.2f;
    Engine::Float interchangeProgress = 1.0f;
    Engine::Vector2 interchangeDelta;
    Engine::Vector2 interchangeFrom;
    Engine::Float incorrectMoveTime = 0.3f;
    Engine::Float incorrectMoveProgress = 1.0f;
    Engine::cPyroEffect* overlayEffect = nullptr;
    Engine::cPyroEffect* baseEffect = nullptr;
    cResizeSinusTask* leapTask = nullptr;
    Engine::Bool shaking = false;
    Engine::Vector2 shakeOrigin;
    Engine::Vector2 shakeOffset;
    Engine::Float shakeDelay = 0.0f;
    Engine::Float shakeTime = 0.0f;
    Engine::Float shakeDuration = 0.0f;
    Engine::Bool destroyed = false;
    Engine::Float destroyTime = 0.0f;
    Engine::Float destroyDelay = 0.3f;
    Engine::Bool matchPending = false;
    Engine::Float matchTime = 0.0f;
    Engine::Float matchDelay = 0.0f;
    Engine::Int lvlUp = 0;
    Engine::Int matchLength = 0;
    eItemColor replaceColor = COLOR_0;
    eItemPrize replacePrize = PRIZE_NONE;
    eItemLevel replaceLevel = LEVEL_0;
    eItemBlock replaceBlock = BLOCK_FREE;
    Engine::Float replaceDelay = 0.0f;
    // A delayed replacement is armed (the piece itself is still live).
    Engine::Bool released = false;
    Engine::Bool busy = false;
    Engine::Bool selected = false;
    cStoredState faceState;
    cPrize* prizeView = nullptr;
    cComboHighlightEffect* touchEffect = nullptr;
    Engine::cPicture* shadow = nullptr;
    Engine::Bool fallSound = false;
    Engine::Int scoreMultiplier = 0;
    Engine::Float fallDelay = 0.0f;
    cHelpCloud* helpCloud = nullptr;

    // A blocker laid over a plain piece keeps its own help cloud, or takes a
    // copy of the blocker prototype's.
    void adoptHelpCloud(const cItem& _prototype);

private:
    // Makes the named particle effect a running child of the item, or none.
    Engine::cPyroEffect* attachEffect(const Engine::String& _name);
    // Reads the effect name of the attribute, with the upgrade's digit first.
    Engine::String effectName(Engine::iXML* _node, const wchar_t* _attribute) const;
    void startEyesTask();

    // `release` has run: the piece is on its way out.
    Engine::Bool leaving = false;
    // While the button's keys are read, their depth is taken as it is.
    Engine::Bool plainDeep = false;
};
