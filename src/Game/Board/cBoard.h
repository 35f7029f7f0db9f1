#pragma once
// The board of a level: a bordered picture holding the grid of cells, the
// pieces on them, the selection cursor and the prototypes every piece is
// copied from. At most one exists; the level screen makes it and deletes it.
//
// The work is spread over several sources by concern: construction and the
// save record (cBoard.cpp), filling and piece creation (cBoardFill.cpp), the
// play loop (cBoardPlay.cpp), selection (cBoardSelect.cpp), hints and tips
// (cBoardTips.cpp), slides, fades and cell lighting (cBoardSlide.cpp).

#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/cCellTable.h"

#include "Common/cAnimatedObject.h"

#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPersonage.h"
#include "engine/files/iFile.h"
#include "engine/util/Vector.h"
#include "engine/util/cSingleton.h"

#include <array>
#include <memory>
#include <vector>

class cCell;
class cCursor;
class cGame;
class cItem;
class cLockedItem;
class cPrize;
class cBoardHosts;
class cSlideTask;

class cBoard : public Engine::cBorder,
               public Engine::cSingleton<cBoard>,
               public Engine::cPersonage,
               public cAnimatedObject,
               public cCellTable {
public:
    using Engine::cSingleton<cBoard>::getInstance;
    using eItemColor = cBasicItem::eItemColor;
    using eItemLevel = cBasicItem::eItemLevel;
    using eItemPrize = cBasicItem::eItemPrize;
    using eItemBlock = cBasicItem::eItemBlock;
    using eCellDirection = cBasicCell::eCellDirection;
    using fCallback = void (*)(void* _data);

    enum eBoardState : Engine::Int { WAITING = 0, PLAYING = 1, FINISHED = 2, NOT_STARTED = 3 };

    static constexpr const char* kDocument = "Game/Board/Board.xml";

    explicit cBoard(Engine::cView* _parent);
    ~cBoard() noexcept override;

    // --- view ---
    void process() override;
    void absoluteProcess() override;
    // Moves while it slides or fades and while play has work; play at rest
    // waits only for the move hint, whose moment is its deadline.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;

    // --- state and configuration ---
    virtual Engine::Bool isWaiting();
    virtual Engine::Bool isFinished();
    virtual Engine::Bool isPlaying();
    virtual const Engine::Bool& isMatchingEnable();
    virtual void setMatchingEnable(const Engine::Bool& _enable);
    virtual const Engine::Bool& isAutoMatchEnable();
    virtual void setAutoMatchEnable(const Engine::Bool& _enable);
    virtual const Engine::Float& getAutoMatchPeriod();
    virtual void setAutoMatchPeriod(const Engine::Float& _period);
    virtual const Engine::Float& getCalFallDelay();
    virtual void setCalFallDelay(const Engine::Float& _delay);
    virtual void updateCells();
    virtual const Engine::Vector2& getBaseDelta();
    virtual const Engine::Vector2& getDelta(const eCellDirection& _direction);
    virtual cItem* getSelectedItem();
    // The board's part of a save game; `load` throws on a record that cannot be rebuilt.
    virtual void load(Engine::iFile* _file);
    virtual void save(Engine::iFile* _file);

    Engine::Vector2 getCellSize() const;
    const Engine::Vector2& getBindOffset(const eCellDirection& _direction) const;
    const Engine::Vector2& getExitPanelOffset() const { return ExitPanelOffset; }
    // Where the exit question goes over the level: the offset from the board's
    // resting place, wherever a slide has taken the board meanwhile.
    Engine::Vector2 getExitPanelPosition() const
    {
        return (homePosition.x == -1.0f ? getPosition() : homePosition) + ExitPanelOffset;
    }
    const Engine::Float& getMoveHintPeriod() const { return MoveHintPeriod; }
    const Engine::Float& getShowingTime() const { return ShowingTime; }
    const std::vector<eItemColor>& getAvailableColors() const { return availableColors; }
    cItem* getItemProto(const eItemColor& _color, const eItemLevel& _level) const;
    cItem* getBlockerProto(const eItemBlock& _block) const;
    cPrize* getPrizeProto(const eItemPrize& _prize) const;
    cCell* getCellProto() const { return cellProto; }
    eBoardState getState() const { return state; }
    Engine::Bool isBoardChanged() const { return boardChanged; }
    void setBoardChanged() { boardChanged = true; }
    // A pass of play found nothing to fall, match or pour in with every piece
    // ready, and nothing has changed since: the next frame of play leaves the
    // pieces alone and only looks after the tips and the move hint's wait.
    Engine::Bool isAtRest() const;
    // Colours brought to their top level during the level.
    Engine::Bool isColorDone(const eItemColor& _color) const;
    void clearColorsDone();

    static Engine::Bool isDiagonal() { return diagonal; }
    // The live pieces in creation order.
    static std::vector<cItem*>& getItemRegistry() { return itemRegistry; }

    // --- the cell table's operations the board replaces ---
    const eCellDirection& getFallDirection() const override;
    void setFallDirection(const eCellDirection& _direction) override;
    Engine::Bool processMatches() override;
    void fall() override;
    void fill() override;
    cBasicCell* cellConstructor() override;

    // --- filling and piece creation ---
    // Null when the colour has no prototype.
    virtual cItem* createItem(const eItemColor& _color, const eItemLevel& _level, const eItemPrize& _prize,
                              const eItemBlock& _block);
    virtual Engine::Bool isItemAvailable(const eItemColor& _color, const eItemLevel& _level);
    virtual void fillCell(cCell* _cell, const eItemColor& _color, const eItemLevel& _level,
                          const eItemPrize& _prize, const eItemBlock& _block);
    virtual void fillCell(cCell* _cell, cItem* _item);
    virtual void removeItem(cItem* _item);
    virtual void fillRandom(const Engine::Bool& _withBlockers);
    virtual void fillLoad();
    // The crystals the level still wants on the board, set by the level while it
    // lives; without it the level's progress bar is asked through the level links.
    static inline Engine::UInt (*crystalsToTake)() = nullptr;

    // --- the play loop ---
    virtual void starting();
    virtual void playing();
    virtual void finish(cGame* _game);
    static Engine::Bool taskPlayingProc(void* _data);
    static void taskStartFillingProc(void* _data);
    static Engine::Bool taskFillingProc(void* _data);
    static void taskCallFinishCallback(void* _data);
    virtual Engine::Bool getPossibleMove(cBasicItem::sPossibleMove& _move);
    using cCellTable::findPossibleMove;
    virtual void findPossibleMove();
    // Records that a piece of the colour reached the top level.
    virtual void putMaximumUpdate(void* _data);
    // The callback `finish` installs; tests and the level may set their own.
    void setFinishCallback(fCallback _callback, void* _data);
    // The level's handler of a finished board (called with the game once the board
    // is full and still), set by the level while it lives.
    static inline fCallback onFinishBoard = nullptr;

    // --- selection ---
    virtual void select(const cItem& _item);
    virtual void selectFirst(cItem& _item);
    virtual void selectSecond(cItem& _item);
    virtual void deselect(cItem& _item);
    virtual void deselect();
    static Engine::Bool locksFilter(cItem* _item);
    virtual cLockedItem* getNeerLockedItem(const Engine::Vector2& _point);

    // --- hints and tips ---
    virtual void clearHint();
    virtual void hintColor(const eItemColor& _color);
    virtual void checkTips();
    static Engine::Float getHintAccumulator() { return hintAccumulator; }
    static void setHintAccumulator(Engine::Float _seconds) { hintAccumulator = _seconds; }

    // --- slides, fades and cell lighting ---
    virtual void slideBoard(const Engine::Bool& _showing);
    virtual void fadeBoard(const Engine::Bool& _showing);
    static void onSlidedUp(void* _data);
    static void onSlidedDown(void* _data);
    static void onFadedOn(void* _data);
    static void onFadedOff(void* _data);
    // Called once when the next fade-out has ended, the board hidden.
    void setLeaveCallback(fCallback _callback, void* _data);
    virtual void darkAllCells();
    virtual void lightCell(cCell* _cell);
    virtual void lightAllCells();
    virtual Engine::Bool isDarkCells();
    const Engine::Bool& isShowing() const { return showing; }
    // While held (the level's start count runs), no piece is selected; the
    // pieces still fall and pour in meanwhile.
    void holdInput(Engine::Bool _held) { inputHeld = _held; }
    Engine::Bool isInputHeld() const { return inputHeld; }
    const Engine::Vector2& getHomePosition() const { return homePosition; }

protected:
    eBoardState state = NOT_STARTED;
    fCallback finishCallback = nullptr;
    void* finishCallbackData = nullptr;
    Engine::Bool boardChanged = false;
    Engine::Bool AutoMatchEnable = true;
    Engine::Bool matchingEnable = true;
    Engine::Float AutoMatchPeriod = 0.7f;
    Engine::Float MoveHintPeriod = 10.0f;
    std::array<Engine::Vector2, 4> bindOffsets{};
    std::array<Engine::Vector2, 4> directionDeltas{};
    eCellDirection boardFallDirection = cBasicCell::CELL_DOWN;
    cCell* cellProto = nullptr;
    std::vector<eItemColor> availableColors;
    cItem* itemProtos[6][3] = {};
    cItem* blockerProtos[5] = {};
    cPrize* prizeProtos[3] = {};
    cItem* selectedItem = nullptr;
    cItem* hintedItem = nullptr;
    Engine::Vector2 delta;
    cCursor* cursor = nullptr;
    eItemColor hintedColor = cBasicItem::COLOR_ANY;
    Engine::Vector2 ExitPanelOffset;
    Engine::Bool showing = false;
    Engine::Float ShowingTime = 0.5f;
    Engine::Vector2 homePosition{-1.0f, -1.0f};
    Engine::Int CrystalPullMatches = 80;
    Engine::Float CrystalPullRandFactor = 0.1f;
    Engine::Float CrystalCreateRandFactor = 0.1f;
    std::array<Engine::Bool, 6> colorsDone{};
    Engine::Float CalFallDelay = 0.05f;
    // The running slide or fade, owned by the animation list; none when idle.
    cSlideTask* slideTask = nullptr;
    // Set by the fade-in until play starts: a slide that replaces the fade-in
    // (the level paused in its first half-second) starts play when it comes back.
    Engine::Bool startOnArrival = false;
    // Set by a slide-out until the slide-in that brings the board back.
    Engine::Bool slidAway = false;
    Engine::Bool inputHeld = false;
    fCallback leaveCallback = nullptr;
    void* leaveCallbackData = nullptr;

    static inline Engine::Bool diagonal = false;
    static inline std::vector<cItem*> itemRegistry;
    // Seconds of quiet frames gathered towards a move hint; process-wide.
    static inline Engine::Float hintAccumulator = 0.0f;

private:
    // The end of a slide or fade: the board shown and taking input, or hidden;
    // none when the board has gone meanwhile.
    static cBoard* endTransition(Engine::Bool _shown);
    // The item prototypes the player owns, their documents and effects.
    void buildItemPrototypes();
    // One look at every piece: falls, the automatic matches, the matcher's
    // queue and the filling; notes whether it found anything to do.
    void playPass();
    // The tips' part of a frame of play over the pieces given; the pieces are
    // known to be ready when `_resting`, and are then not asked again.
    void offerTips(const std::vector<cItem*>& _pieces, Engine::Bool _resting);
    // Game seconds until the move hint's wait ends; endless while a tip holds it back.
    Engine::Float hintWait() const;
    // What the open tip follows; the auto-match rules spare the key it points at.
    static cItem* followedPiece();

    // This frame's pass of play found nothing to do: the tips may bring the board to rest.
    Engine::Bool quietPass = false;
    // At rest: the piece the open tip followed, and the pieces whose own tip
    // check can show anything, in the registry's order.
    cItem* restFollowed = nullptr;
    std::vector<cItem*> restTipPieces;

    // The board's answers to what pieces and the matcher ask (installed while the board lives).
    std::unique_ptr<cBoardHosts> hosts;
};
