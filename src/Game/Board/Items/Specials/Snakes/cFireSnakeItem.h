#pragma once
// The fire snake, a dragon: its head walks the drawn path cell by cell, turning
// at once to face each step, eating its way with a frame sheet and leaving a
// tail of fire behind; dragging back makes it back up, facing away, and take
// the tail in again. Released, the eaten pieces become its dragon match, which
// counts one move. Two smokes follow the head.

#include "Game/Board/Items/Specials/Snakes/cSnakeItem.h"

#include "Effects/cFramedEffect.h"

#include <vector>

namespace Engine {
class cPyroEffect;
}
class cEatenItemEffect;

class cFireSnakeItem : public cSnakeItem {
public:
    using cSmoke = cFramedEffect<Engine::cPyroEffect>;

    explicit cFireSnakeItem(Engine::cView* _parent);
    // Smokes only for an upgraded copy.
    cFireSnakeItem(const cFireSnakeItem& _item);
    ~cFireSnakeItem() noexcept override;

    // As a snake; what it leaves on the board answers for itself.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;
    void setPosition(const Engine::Vector2& _position) override;
    void setAnimFrame(Engine::UInt _frame) override;
    void setDeep(const Engine::Float& _deep) override;
    void checkTutorialShow() override;
    void setPositionBase(const Engine::Vector2& _position) override;
    void forceFree() override;
    cFireSnakeItem* clone() override;
    void makeFace() override;
    void reshowTutorial() override;
    void makeHorizontal() override;
    void makeVertical() override;
    void waitNext() override;
    Engine::Bool canCreepOn(const cItem& _item) override;
    void matchSelected() override;
    void destroy() override;
    Engine::String _toString() const override;

    // The turn of the head towards `nextDirection`, at once; then the step or the close of the run.
    void rotatingPrepare();
    void setNextDirection(Engine::Int _direction) { nextDirection = _direction; }

    Engine::Int getEatDirection() const { return eatDirection; }
    Engine::Bool isMirrored() const { return mirrored; }
    Engine::Float getRotateDelta() const { return rotateDelta; }
    Engine::Float getEatTime() const { return eatTime; }
    Engine::Bool isEating() const { return eat; }
    Engine::Bool isEatReversed() const { return eatReversed; }
    using PieceRef = Engine::cViewRef<Engine::cView>;
    // The tail's pieces go with the pieces they hang from: held by reference.
    const std::vector<PieceRef>& getTail() const { return tail; }
    Engine::cView* getStartEffect() const { return startEffect.get(); }
    cSmoke* getLeftSmoke() const { return leftSmoke; }

protected:
    static Engine::Bool taskWaitNextProc(void* _data);
    static void taskWaitNextEnd(void* _data);
    static Engine::Bool taskEatProc(void* _data);
    static void taskEatEnd(void* _data);

    void eatStart();
    void rotatingProc();
    void eatForward(cItem* _item);
    void eatBack(cItem* _item);
    void createTail();
    void removeTail();
    void showEaten();
    void makeEating();
    void stepOn();
    // The run ends without a match: the dragon rests on its cell, face on, eyes open.
    void closeRun();
    void placeSmokes();
    void startSmokes();

    std::vector<PieceRef> tail;
    Engine::Bool eat = false;
    Engine::Bool eatReversed = false;
    Engine::Int eatDirection = 4;
    Engine::Int nextDirection = 4;
    Engine::Bool mirrored = false;
    Engine::Bool mirrorChanged = false;
    Engine::Float rotateFromAngle = 0.0f;
    Engine::Float rotateDelta = 0.0f;
    cStoredState eatingState;
    cStoredState rotateOnState;
    cStoredState rotateOffState;
    Engine::Float rotateOnTime = 0.3f;
    Engine::Float rotateOffTime = 0.3f;
    Engine::Float rotateAroundTime = 0.3f;
    Engine::Float eatTime = 1.0f;
    ItemRef previousItem;
    ItemRef currentItem;
    // Lives under the board, which may delete it first.
    Engine::cViewRef<cEatenItemEffect> eatenEffect;
    PieceRef startEffect;
    cSmoke* leftSmoke = nullptr;
    cSmoke* rightSmoke = nullptr;
    Engine::Bool backwards = false;
};
