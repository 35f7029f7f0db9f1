#pragma once
// The piece the player steers along a path: pressed, it lights the cells it
// can creep to; while the button is held, the pieces under the cursor are
// joined to its path by the shortest walk over creepable pieces, and walking
// the cursor back cuts the path again. The snake that derives from it walks
// the path piece by piece, keeps what it walked as its trail and turns the
// trail into its own match once the path is used up after the release.
//
// Path, trail and the path's end hold pieces across frames by reference: a
// piece that died in between, or a new view at its address, is treated as one
// the snake cannot enter.

#include "Game/Board/Items/cRollingItem.h"

#include "engine/Ui/cViewRef.h"

#include <list>
#include <set>

namespace Engine {
struct sSound;
}

class cBasicMatch;

class cSnakeItem : public cRollingItem {
public:
    using ItemRef = Engine::cViewRef<cItem>;
    using ITEMS_LIST = std::list<ItemRef>;
    using CELLS_SET = std::set<cCell*>;

    explicit cSnakeItem(Engine::cView* _parent);
    // The prototype's path state; no reachable cells, no trail, no drag sound.
    cSnakeItem(const cSnakeItem& _item);
    ~cSnakeItem() noexcept override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void unclicked() override;
    void clicked() override;
    void forceFree() override;
    void select() override;
    void deselect() override;
    cSnakeItem* clone() override = 0;

    void release() override;
    void destroy() override;
    Engine::Bool canFall() const override;
    Engine::Bool isIdle() const override;
    Engine::Bool isStill() const override;
    Engine::Bool findPossibleMatch(sPossibleMove& _move) override;
    Engine::String _toString() const override;

    virtual Engine::Bool isCreeping() const;
    // The head walks its trail back to the snake.
    virtual void goBack();
    virtual void waitNext() = 0;
    virtual Engine::Bool canCreepOn(const cItem& _item) = 0;
    virtual void matchSelected() = 0;
    virtual void startMove(const Engine::Vector2& _target, const Engine::Float& _time);
    virtual void movingProc(const Engine::Float& _dt);
    virtual void findPaths(const Engine::Bool& _force);
    virtual void findPath(cItem* _from, cItem* _target, ITEMS_LIST& _path);
    virtual void applyPath(ITEMS_LIST& _pathDst, ITEMS_LIST& _pathSrc);
    virtual void validateSelected();

    const CELLS_SET& getReachableCells() const { return reachableCells; }
    cItem* getPathEnd() const { return pathEnd.get(); }
    const ITEMS_LIST& getPath() const { return path; }
    const ITEMS_LIST& getTrail() const { return trail; }
    Engine::Bool isSelecting() const { return selecting; }
    Engine::sSound* getDragSound() const { return dragSound; }

    // The last cursor position all snakes compare with; forgotten, the next
    // frame takes the cursor as it is and sees no movement.
    static void forgetCursor();

protected:
    // Whether the piece held is still alive and may stand in the path or trail.
    static Engine::Bool alive(const ItemRef& _item) { return _item.alive(); }
    static Engine::Bool contains(const ITEMS_LIST& _list, const ItemRef& _item);
    // Whether the live piece is in the list, as itself and not as an address.
    static Engine::Bool contains(const ITEMS_LIST& _list, const cItem* _item);
    // The rolling piece's rest, or moving while it creeps: held by the pointer
    // it follows the cursor each step, and its path is walked a step at a time.
    Engine::Float snakeRest() const { return isCreeping() ? 0.0f : rollingRest(); }
    // Stops and deletes the looping sound.
    void dropDragSound();
    // Lays the trail into the snake's match as a chain of the snake's colour,
    // marked as the player's move so that it starts or breaks a combo like a
    // swap's match. A piece that died mid-turn breaks the chain: what lies
    // behind it is let go.
    void chainTrailInto(cBasicMatch& _match);

    cCell* startCell = nullptr;
    CELLS_SET reachableCells;
    ItemRef pathEnd;
    ITEMS_LIST path;
    ITEMS_LIST trail;
    Engine::Bool selecting = false;
    Engine::sSound* dragSound = nullptr;

    Engine::Float moveElapsed = 0.0f;
    Engine::Vector2 moveStart;
    Engine::Vector2 moveTarget;
    Engine::Vector2 moveOffset;
    Engine::Float moveDuration = 0.0f;

private:
    void followCursor();
};
